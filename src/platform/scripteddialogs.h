#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <deque>
#include <functional>
#include <optional>

// The dialogs' test double. It installs itself as Dialogs::instance() for its lifetime, records
// every dialog shown and answers from a queue of scripted answers, in order. A dialog without a
// scripted answer, or whose next answer is of another kind, is a test failure: the failure handler
// runs (by default qFatal with the dialog's kind, caption and text) and the dialog is cancelled.
class ScriptedDialogs final : public Dialogs
{
public:
    enum class Kind
    {
        Message,
        Input,
        Open,
        Save,
        Font,
        Color
    };

    struct Shown
    {
        Shown() = default;
        explicit Shown(Kind k) : kind(k) {}
        Kind kind = Kind::Message;
        MessageKind messageKind = MessageKind::Information; // message boxes only
        MessageButtons buttons = MessageButtons::Ok;        // message boxes only
        QString caption;                                    // box caption, prompt caption, dialog title
        QString text;                                       // box text, prompt label, preset file name
        QString filter;                                     // file dialogs
        int filterIndex = 0;                                // file dialogs, as preset
        QString initialDir;                                 // file dialogs
        QString preset;                                     // input prompt: its default text
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Scripting, in the order the dialogs will be shown.
    void answer(MessageAnswer answer);
    void answerInput(const QString& value); // OK with this text
    void cancelInput();
    void answerFile(const QString& fileName, int filterIndex = 0); // 0 keeps the preset index
    void cancelFile();
    void answerFont(const FontDialogState& state); // OK; what differs from the preset counts as changed
    void cancelFont();
    void answerColor(const QColor& color);
    void cancelColor();

    const QList<Shown>& shown() const { return m_shown; }
    // The texts of the message boxes shown, in order.
    QStringList messageTexts() const;
    void clearShown() { m_shown.clear(); }
    bool allAnswered() const { return m_answers.empty(); }
    int pendingAnswers() const { return int(m_answers.size()); }

    // Replaces what happens on an unscripted dialog (default: qFatal); the dialog is then cancelled.
    void setFailureHandler(std::function<void(const QString& description)> handler);

    MessageAnswer message(MessageKind kind, const QString& text, MessageButtons buttons,
                          const QString& caption) override;
    bool inputQuery(const QString& caption, const QString& label, QString& value) override;
    bool openFile(FileDialogState& state) override;
    bool saveFile(FileDialogState& state) override;
    bool chooseFont(FontDialogState& state) override;
    bool chooseColor(QColor& color) override;

private:
    struct Answer
    {
        explicit Answer(Kind k) : kind(k) {}
        Kind kind;
        bool accepted = true;
        MessageAnswer message = MessageAnswer::Ok;
        QString text;
        int filterIndex = 0;
        FontDialogState font;
        QColor color;
    };

    std::optional<Answer> next(Kind kind, const Shown& shown);
    bool fileDialog(Kind kind, FileDialogState& state);

    Dialogs* m_previous = nullptr;
    std::deque<Answer> m_answers;
    QList<Shown> m_shown;
    std::function<void(const QString&)> m_failureHandler;
};

QString dialogKindName(ScriptedDialogs::Kind kind);
QString messageKindName(MessageKind kind);
