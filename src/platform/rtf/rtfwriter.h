#pragma once
// Writes a QTextDocument as compact, standard RTF the way a rich-edit control does:
//   {\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl...}{\colortbl ;...}
//   \viewkind4\uc1\pard...text\par
//   ...}
// one \pard...\par per paragraph, \'hh for Windows-1252 bytes above 127, \uN ? for characters outside
// Windows-1252 (each UTF-16 unit; the blank is the word's delimiter, which pandoc needs), escaped \\ \{
// \}, \tab, \line for line breaks inside a paragraph and bullet paragraphs as
// {\pntext\f1\'b7\tab}{\*\pn\pnlvlblt...} groups, numbered ones as \pnlvlbody groups. Lines end in CR LF, at most one
// text line per paragraph, so the result stores well as the lines of a note.

#include <QByteArray>
#include <QColor>
#include <QString>

class QTextDocument;

namespace rtf {

struct WriteOptions
{
    // The colour of text that has no colour of its own (the editor's text colour); invalid = "auto".
    QColor defaultColor;
    // The character set written for fonts that have none of their own (\fcharset).
    int defaultCharset = 0;
};

QByteArray write(const QTextDocument& document, const WriteOptions& options = {});

} // namespace rtf
