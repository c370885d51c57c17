/*
 * Builds a document of mixed formatting paragraph by paragraph and returns it as RTF once it is
 * large enough.
 */
#include "samplenote.h"

#include "platform/rtf/rtfwriter.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

QByteArray sampleRichNote(int approximateBytes)
{
    QTextDocument document;
    QTextCursor c(&document);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Verdana")});
    plain.setFontPointSize(10);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red = plain;
    red.setForeground(Qt::red);
    red.setFontItalic(true);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // The whole document is written anew on each round to measure it, so the result ends at or
    // somewhat above the size asked for, and the cost grows quickly with that size.
    for (int i = 0; rtf::write(document).size() < approximateBytes; ++i) {
        // A new document already has one empty block, which round 0 fills. The fresh block format
        // also keeps the paragraph after a list out of it.
        if (i > 0)
            c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("Meeting note %1: ").arg(i), bold);
        c.insertText(QString::fromUtf8("call the café about the order, costs 12 € per item; "), plain);
        c.insertText(QStringLiteral("important"), red);
        c.insertText(QString::fromUtf8(" — see {file} C:\\notes\\x and Ж."), plain);
        if (i % 4 == 3) {
            c.insertBlock(QTextBlockFormat());
            c.insertText(QStringLiteral("first point to remember"), plain);
            c.createList(bullets);
            // Without a format argument the new block inherits the list.
            c.insertBlock();
            c.insertText(QStringLiteral("second point"), bold);
        }
    }
    return rtf::write(document);
}
