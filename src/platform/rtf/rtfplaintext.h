#pragma once
// The plain text of RTF without building a document: one streaming pass over the bytes, with the same
// rules as rtf::read for what is text and what is skipped (see rtfreader.h). Paragraphs and \line
// breaks become '\n', with no break after the last paragraph; \tab becomes '\t'; bullet and number texts
// (\pntext, \listtext) are left out, as the rich editor's plain text leaves them out.
// Bytes that are not RTF are taken as Windows-1252 plain text (line breaks CR LF, CR or LF become '\n',
// one final line break is dropped), as the rich editor shows them.

#include <QByteArrayView>
#include <QString>

namespace rtf {

QString plainText(QByteArrayView bytes);

// Bytes that are not RTF as the text they show: Windows-1252, CR LF, CR and LF as '\n', one final line
// break dropped.
QString textOfPlainBytes(QByteArrayView bytes);

} // namespace rtf
