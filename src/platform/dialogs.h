#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QString>

#include <exception>

class QWidget;

// The program's one way to ask the user: message boxes, the one-line prompt and the common dialogs.
// Dialogs::instance() is the real Qt implementation unless a test installed its double
// (ScriptedDialogs installs itself for its lifetime).

enum class MessageKind
{
    Error,
    Warning,
    Confirmation,
    Information
};

enum class MessageButtons
{
    Ok,
    YesNo
};

enum class MessageAnswer
{
    Ok,
    Yes,
    No,
    Closed // the box was closed without an answer
};

// State of an open or save dialog, kept by its window between uses like a dialog component.
// filter uses the "Description|pattern|Description|pattern" form; filterIndex counts from 1 and is
// updated to the user's choice; fileName is preset and updated to the chosen file.
struct FileDialogState
{
    QString title;
    QString filter;
    int filterIndex = 1;
    QString fileName;
    QString initialDir;
    QString defaultExt; // without a dot; appended when the chosen name has no extension
};

// State of a font dialog: the font (name, size, styles) and its colour. On OK, changed tells what the
// user changed in the dialog, and only that is taken into font and color: the rest stays as it was
// preset, also a family the dialog could not show (a font that is not installed) or a style it would
// have shown otherwise.
struct FontDialogState
{
    enum Field
    {
        Family = 0x01,
        Size = 0x02,
        Bold = 0x04,
        Italic = 0x08,
        Underline = 0x10,
        StrikeOut = 0x20,
        Color = 0x40
    };
    Q_DECLARE_FLAGS(Fields, Field)

    FontDialogState() = default;
    FontDialogState(const QFont& font, const QColor& color) : font(font), color(color) {}

    QFont font;
    QColor color = Qt::black;
    Fields changed;

    // What differs between two states, field by field.
    static Fields differences(const FontDialogState& from, const FontDialogState& to);
    // This state with the given fields taken from another; changed becomes those fields.
    void take(const FontDialogState& other, Fields fields);
};
Q_DECLARE_OPERATORS_FOR_FLAGS(FontDialogState::Fields)

class Dialogs
{
public:
    virtual ~Dialogs();

    static Dialogs& instance();
    // Installs a replacement and returns the one it replaces; nullptr restores the real dialogs.
    static Dialogs* setInstance(Dialogs* dialogs);

    // The caption used when a message box is given none: the application title "Quillory".
    static QString applicationTitle();

    virtual MessageAnswer message(MessageKind kind, const QString& text, MessageButtons buttons,
                                  const QString& caption) = 0;
    // true with value set on OK; false (value unchanged) on Cancel.
    virtual bool inputQuery(const QString& caption, const QString& label, QString& value) = 0;
    virtual bool openFile(FileDialogState& state) = 0;
    virtual bool saveFile(FileDialogState& state) = 0;
    virtual bool chooseFont(FontDialogState& state) = 0;
    virtual bool chooseColor(QColor& color) = 0;

    // Shorthands: error, warning and information boxes with OK; the confirmation box with Yes and No.
    void error(const QString& text, const QString& caption = QString());
    void warning(const QString& text, const QString& caption = QString());
    void information(const QString& text, const QString& caption = QString());
    MessageAnswer confirm(const QString& text, const QString& caption = QString());
};

// Runs command; an exception it throws is shown in an error box with its message, as the
// application's default handler shows one, instead of crossing the toolkit's event dispatch.
template <typename Command> void showingErrors(Command&& command)
{
    try {
        command();
    } catch (const std::exception& error) {
        Dialogs::instance().error(QString::fromUtf8(error.what()));
    }
}

// The filter list in Qt's form ("Notes (*.note);;Text Files (*.txt)") from the pipe form.
QStringList qtFilterList(const QString& pipeFilter);
