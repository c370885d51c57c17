/*
 * Wraps the dialogs that were installed before it: a message is written to the log and then passed
 * on, while the other dialogs are passed on unrecorded. The constructor keeps the previous
 * instance and the destructor puts it back, so nested wrappers must be destroyed in the reverse
 * order of their creation, and the wrapped dialogs must outlive this object.
 */
#include "app/dialoglog.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString kindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error:
        return QStringLiteral("Error");
    case MessageKind::Warning:
        return QStringLiteral("Warning");
    case MessageKind::Confirmation:
        return QStringLiteral("Confirmation");
    case MessageKind::Information:
        return QStringLiteral("Information");
    }
    return QString();
}

} // namespace

// m_inner is read before the body installs this object; the other way round it would point to this
// object and each call would forward to itself without end.
DialogLog::DialogLog(const QString& path) : m_path(path), m_inner(&Dialogs::instance())
{
    Dialogs::setInstance(this);
}

DialogLog::~DialogLog()
{
    Dialogs::setInstance(m_inner);
}

QString DialogLog::requestedPath()
{
    return qEnvironmentVariable("QUILLORY_E2E_DIALOG_LOG");
}

MessageAnswer DialogLog::message(MessageKind kind, const QString& text, MessageButtons buttons, const QString& caption)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("kind"), kindName(kind));
    // The log gets the application title for an empty caption, but the wrapped dialogs still
    // receive the caption as it was passed.
    entry.insert(QStringLiteral("caption"), caption.isEmpty() ? applicationTitle() : caption);
    entry.insert(QStringLiteral("text"), text);
    entry.insert(QStringLiteral("buttons"),
                 buttons == MessageButtons::YesNo ? QStringLiteral("YesNo") : QStringLiteral("Ok"));
    QFile file(m_path);
    // When the log cannot be opened the entry is dropped and the box is shown all the same. The
    // file is closed before the box opens, so the line can be read while the box waits for an
    // answer.
    if (file.open(QIODevice::Append)) {
        // Compact JSON escapes line breaks inside the text, so one box stays one line.
        file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
        file.close();
    }
    return m_inner->message(kind, text, buttons, caption);
}

bool DialogLog::inputQuery(const QString& caption, const QString& label, QString& value)
{
    return m_inner->inputQuery(caption, label, value);
}

bool DialogLog::openFile(FileDialogState& state)
{
    return m_inner->openFile(state);
}

bool DialogLog::saveFile(FileDialogState& state)
{
    return m_inner->saveFile(state);
}

bool DialogLog::chooseFont(FontDialogState& state)
{
    return m_inner->chooseFont(state);
}

bool DialogLog::chooseColor(QColor& color)
{
    return m_inner->chooseColor(color);
}
