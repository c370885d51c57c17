#pragma once
// A compact, readable picture of a QTextDocument for comparing what the reader made:
// one line per paragraph: an alignment mark ("=" centred, ">" right, "|" justified, none for left),
// "* " for a bullet item or "# " for a numbered one, then each run as {attributes}text with the
// attributes b, i, u, s (strike-out), ^ (super), _ (sub), caps, scaps, f=font, p=points (when not 12), c=#rrggbb,
// h=#rrggbb (background), comma-separated. A line break inside a paragraph shows as "\n".

#include <QString>

class QTextDocument;

QString dumpDocument(const QTextDocument& document);
// The document's text as the rich edit gives it: paragraphs and line breaks as '\n'.
QString documentText(const QTextDocument& document);
