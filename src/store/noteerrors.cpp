/*
 * Each constructor formats its whole message up front and passes it to the base as UTF-8; a path
 * or code is also kept apart, so handlers need not parse what().
 */
#include "store/misc.h"

namespace {

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

// One arg() call fills both places in a single pass, so a "%2" inside the path stays as it is;
// chained calls would put the system message there.
FileOpenError::FileOpenError(const QString& path, const QString& systemMessage)
    : NoteFileError(utf8(QStringLiteral("Cannot open file \"%1\". %2").arg(path, systemMessage))), m_path(path)
{
}

FileCreateError::FileCreateError(const QString& path, const QString& systemMessage)
    : NoteFileError(utf8(QStringLiteral("Cannot create file \"%1\". %2").arg(path, systemMessage))), m_path(path)
{
}

NotANoteFileError::NotANoteFileError(const QString& path)
    : NoteFileError(utf8(QStringLiteral("\"%1\" is not a note file.").arg(path))), m_path(path)
{
}

StreamWriteError::StreamWriteError() : NoteFileError("Stream write error") {}

// Code 5 gives "I/O error 5".
InOutError::InOutError(int code) : NoteFileError("I/O error " + std::to_string(code)), m_code(code) {}
