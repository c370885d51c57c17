/*
 * Answers dialogs from a queue filled beforehand, so that code which opens dialogs runs without a
 * user. The answer and cancel methods append to the queue; each dialog call records what it would
 * show, takes the front answer through next() and changes the caller's state only if that answer
 * was accepted. Answers must therefore be queued in the order the dialogs open. A missing answer
 * or one of another kind goes to the failure handler, and if that returns, the dialog ends as if
 * closed or cancelled.
 */
#include "platform/scripteddialogs.h"

#include <QtGlobal>

// The default handler ends the program through qFatal, so a script that does not match the dialogs
// cannot go unnoticed.
ScriptedDialogs::ScriptedDialogs()
    : m_failureHandler([](const QString& description) { qFatal("%s", qPrintable(description)); })
{
    m_previous = Dialogs::setInstance(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Puts back the instance found at construction, so nested objects must be destroyed in the
    // reverse order of their creation.
    Dialogs::setInstance(m_previous);
}

void ScriptedDialogs::answer(MessageAnswer answer)
{
    Answer a{Kind::Message};
    a.message = answer;
    m_answers.push_back(a);
}

void ScriptedDialogs::answerInput(const QString& value)
{
    Answer a{Kind::Input};
    a.text = value;
    m_answers.push_back(a);
}

void ScriptedDialogs::cancelInput()
{
    Answer a{Kind::Input};
    a.accepted = false;
    m_answers.push_back(a);
}

void ScriptedDialogs::answerFile(const QString& fileName, int filterIndex)
{
    // One kind answers both open and save dialogs; the dialog's own kind is recorded in shown().
    Answer a{Kind::Open};
    a.text = fileName;
    a.filterIndex = filterIndex;
    m_answers.push_back(a);
}

void ScriptedDialogs::cancelFile()
{
    Answer a{Kind::Open};
    a.accepted = false;
    m_answers.push_back(a);
}

void ScriptedDialogs::answerFont(const FontDialogState& state)
{
    Answer a{Kind::Font};
    a.font = state;
    m_answers.push_back(a);
}

void ScriptedDialogs::cancelFont()
{
    Answer a{Kind::Font};
    a.accepted = false;
    m_answers.push_back(a);
}

void ScriptedDialogs::answerColor(const QColor& color)
{
    Answer a{Kind::Color};
    a.color = color;
    m_answers.push_back(a);
}

void ScriptedDialogs::cancelColor()
{
    Answer a{Kind::Color};
    a.accepted = false;
    m_answers.push_back(a);
}

// Lists the texts oldest first, including messages that found no fitting answer, as next() records
// before it checks.
QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    for (const Shown& s : m_shown)
        if (s.kind == Kind::Message)
            texts << s.text;
    return texts;
}

// The handler is called without a test for null, so it must not be empty.
void ScriptedDialogs::setFailureHandler(std::function<void(const QString&)> handler)
{
    m_failureHandler = std::move(handler);
}

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::next(Kind kind, const Shown& shown)
{
    m_shown.append(shown);
    // Answers for files are queued as Open, so a save dialog has to look for that kind.
    const Kind answerKind = kind == Kind::Save ? Kind::Open : kind;
    const QString what =
        QStringLiteral("%1 dialog (%2) caption \"%3\" text \"%4\"")
            .arg(dialogKindName(kind), kind == Kind::Message ? messageKindName(shown.messageKind) : QStringLiteral("-"),
                 shown.caption, shown.text);
    if (m_answers.empty()) {
        m_failureHandler(QStringLiteral("ScriptedDialogs: no answer scripted for the %1").arg(what));
        return std::nullopt;
    }
    // The answer that does not match stays at the front. With input and color queued, a color
    // dialog fails, and an input dialog after it still gets its answer.
    if (m_answers.front().kind != answerKind) {
        m_failureHandler(QStringLiteral("ScriptedDialogs: the next scripted answer is for a %1 dialog, not for the %2")
                             .arg(dialogKindName(m_answers.front().kind), what));
        return std::nullopt;
    }
    // Copied before the pop, which destroys the element that front() refers to.
    Answer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

MessageAnswer ScriptedDialogs::message(MessageKind kind, const QString& text, MessageButtons buttons,
                                       const QString& caption)
{
    Shown s{Kind::Message};
    s.messageKind = kind;
    s.buttons = buttons;
    s.caption = caption.isEmpty() ? applicationTitle() : caption;
    s.text = text;
    const auto a = next(Kind::Message, s);
    if (!a)
        return MessageAnswer::Closed;
    // Yes/No buttons rule out Ok, and other button sets rule out Yes and No. Closed fits them all,
    // since a message can be closed without a button.
    const bool fits = buttons == MessageButtons::YesNo
                          ? a->message != MessageAnswer::Ok
                          : a->message != MessageAnswer::Yes && a->message != MessageAnswer::No;
    if (!fits)
        m_failureHandler(
            QStringLiteral("ScriptedDialogs: the scripted answer does not fit the buttons of \"%1\"").arg(text));
    // An answer that does not fit is still returned when the failure handler comes back.
    return a->message;
}

bool ScriptedDialogs::inputQuery(const QString& caption, const QString& label, QString& value)
{
    Shown s{Kind::Input};
    s.caption = caption;
    s.text = label;
    // The preset is recorded before the answer replaces it; on cancel the caller's value stays.
    s.preset = value;
    const auto a = next(Kind::Input, s);
    if (!a || !a->accepted)
        return false;
    value = a->text;
    return true;
}

bool ScriptedDialogs::fileDialog(Kind kind, FileDialogState& state)
{
    Shown s{kind};
    s.caption = state.title;
    s.text = state.fileName;
    s.filter = state.filter;
    s.filterIndex = state.filterIndex;
    s.initialDir = state.initialDir;
    const auto a = next(kind, s);
    if (!a || !a->accepted)
        return false;
    state.fileName = a->text;
    // An index of 0 or less keeps the filter the caller had chosen: with a preset of 2, an answer
    // with index 0 leaves 2.
    if (a->filterIndex > 0)
        state.filterIndex = a->filterIndex;
    return true;
}

bool ScriptedDialogs::openFile(FileDialogState& state)
{
    return fileDialog(Kind::Open, state);
}

bool ScriptedDialogs::saveFile(FileDialogState& state)
{
    return fileDialog(Kind::Save, state);
}

bool ScriptedDialogs::chooseFont(FontDialogState& state)
{
    Shown s{Kind::Font};
    s.text = state.font.family();
    const auto a = next(Kind::Font, s);
    if (!a || !a->accepted)
        return false;
    // As the real dialog: what the answer has other than the preset counts as changed by the user.
    state.take(a->font, FontDialogState::differences(state, a->font));
    return true;
}

bool ScriptedDialogs::chooseColor(QColor& color)
{
    Shown s{Kind::Color};
    // name() gives the colour as #rrggbb, so its alpha is not in the record.
    s.text = color.name();
    const auto a = next(Kind::Color, s);
    if (!a || !a->accepted)
        return false;
    color = a->color;
    return true;
}

QString dialogKindName(ScriptedDialogs::Kind kind)
{
    // There is no default case, so compilers that check enum switches can warn when a new kind has
    // no name here.
    switch (kind) {
    case ScriptedDialogs::Kind::Message:
        return QStringLiteral("message");
    case ScriptedDialogs::Kind::Input:
        return QStringLiteral("input");
    case ScriptedDialogs::Kind::Open:
        return QStringLiteral("open");
    case ScriptedDialogs::Kind::Save:
        return QStringLiteral("save");
    case ScriptedDialogs::Kind::Font:
        return QStringLiteral("font");
    case ScriptedDialogs::Kind::Color:
        return QStringLiteral("color");
    }
    return QString();
}

QString messageKindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error:
        return QStringLiteral("error");
    case MessageKind::Warning:
        return QStringLiteral("warning");
    case MessageKind::Confirmation:
        return QStringLiteral("confirmation");
    case MessageKind::Information:
        return QStringLiteral("information");
    }
    return QString();
}
