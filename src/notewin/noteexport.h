#pragma once
// Writing a stored note to a file of the user's choice: a copy of the note file, an RTF document,
// an HTML page or a text file. The note is taken from its file as it lies on disk (an encrypted
// note as its digits), never from an open window.

#include <QByteArray>
#include <QString>

#include "store/misc.h"

#include <cstdint>

// The save dialog's filter indexes and the forms they stand for.
namespace noteexport {
constexpr int kNoteForm = 1;
constexpr int kRtfForm = 2;
constexpr int kHtmlForm = 3;
constexpr int kTextForm = 4;

// The save dialog's filter, shared by the main window and the note windows.
extern const char kSaveFilter[];

// The plain note's RTF document, before it is written as lines: see ExportNoteFile.
QByteArray plainNoteRtf(const QByteArray& fontName, std::int32_t fontSize, std::uint32_t fontColor,
                        const NoteBody& lines);
// name with its extension (the last '.' of its last path element on) replaced by, or given, ext.
QString withExtension(const QString& name, const QString& ext);
} // namespace noteexport

// "\red<r>\green<g>\blue<b>" from the colour's three low bytes (red lowest); the highest is ignored.
QByteArray ColorToRtfColor(std::uint32_t Color);

// Shows the main window's save dialog starting at FilterIndex (1 note file, 2 RTF, 3 HTML, 4 text)
// and writes the note file at Path in the form of the filter the user ends with, under the chosen
// name with that form's extension, after asking before a file is replaced. Errors propagate.
void ExportNoteFile(const QString& Path, int FilterIndex);
