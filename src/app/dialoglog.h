#pragma once
// A record of the message boxes the program shows, for the end-to-end tests, which cannot read a
// box's text from the X server: each box's kind, caption and text are appended to a file, as one
// JSON line, before the box is shown. The program installs it only when the environment variable
// QUILLORY_E2E_DIALOG_LOG names that file.

#include "platform/dialogs.h"

#include <QString>

class DialogLog final : public Dialogs
{
public:
    // Wraps the dialogs currently installed; installs itself for its lifetime.
    explicit DialogLog(const QString& path);
    ~DialogLog() override;
    DialogLog(const DialogLog&) = delete;
    DialogLog& operator=(const DialogLog&) = delete;

    // The log's path from the environment, empty when the tests asked for none.
    static QString requestedPath();

    MessageAnswer message(MessageKind kind, const QString& text, MessageButtons buttons,
                          const QString& caption) override;
    bool inputQuery(const QString& caption, const QString& label, QString& value) override;
    bool openFile(FileDialogState& state) override;
    bool saveFile(FileDialogState& state) override;
    bool chooseFont(FontDialogState& state) override;
    bool chooseColor(QColor& color) override;

private:
    QString m_path;
    Dialogs* m_inner;
};
