#pragma once
// Reads RTF as word processors and rich-edit controls write it into a QTextDocument.
//
// What is taken: the font, colour and style tables; bold, italic, underline, strike-out, super- and
// subscript, capitals and small capitals (shown so, the text kept as stored), font, size, colour and
// highlight; paragraph alignment (\ql \qc \qr \qj), indents, bullet
// paragraphs (\pn groups, \ls list references; the \pntext and \listtext number texts are skipped since
// the list draws its own bullet); \par, \line, \tab and the character symbols (\emdash, \bullet, ...);
// \'hh in the document's code page; \uN with \ucN; a table row as one paragraph, its cells ended by
// tabs; field results (\fldrslt) as text. What is skipped: ignorable \* destinations, pictures, objects, \bin data,
// headers, footers, footnotes, field instructions, the info group and every other known non-text destination; unknown
// control words are ignored; hidden text (\v) is left out. Unbalanced braces are tolerated: what follows the document's
// closing brace is ignored, missing closing braces are supplied. Any bytes are read in linear time; groups nested
// deeper than 256 levels (no word processor writes them) are skipped with their content. Nothing a file holds can crash
// or hang the reader.
//
// Code pages: \ansicpg (or \mac, \pc, \pca) for the document, overridden by the \cpg or \fcharset of
// the current font (\fcharset0, ANSI, and 2, symbol, mean Windows-1252, as on Windows; \fcharset1 and
// fonts without one follow the document). 1252 is built in; the other single-byte code pages (874, 1250-1258, 437, 850,
// 10000, ...) and the DBCS ones (932, 936, 949, 950, and the Mac Japanese, Chinese and Korean ones read
// as their Windows relatives) go through Qt's converter (ICU). A DBCS lead byte joins the next byte,
// whether that comes as \'hh or as a plain character. A code page the converter does not know is read
// as Windows-1252; a DBCS pair that does not decode becomes U+FFFD.

#include <QByteArrayView>

class QTextDocument;

namespace rtf {

// True when bytes start (after blanks and line breaks) with "{\rtf".
bool looksLikeRtf(QByteArrayView bytes);

// Replaces the document's content with the RTF in bytes. Returns false, leaving the document
// untouched, when bytes are not RTF (looksLikeRtf fails). Undo history of the document is cleared.
bool read(QByteArrayView bytes, QTextDocument& document);

} // namespace rtf
