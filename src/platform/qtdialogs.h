#pragma once

#include "platform/dialogs.h"

// The real dialogs: QMessageBox, QInputDialog, QFileDialog, a font dialog with a colour choice and
// QColorDialog, parented to the active window and kept above it.
class QtDialogs final : public Dialogs
{
public:
    MessageAnswer message(MessageKind kind, const QString& text, MessageButtons buttons,
                          const QString& caption) override;
    bool inputQuery(const QString& caption, const QString& label, QString& value) override;
    bool openFile(FileDialogState& state) override;
    bool saveFile(FileDialogState& state) override;
    bool chooseFont(FontDialogState& state) override;
    bool chooseColor(QColor& color) override;
};
