// Writes the RTF that the rich editor stores for a note with bold, italic and red text, two bullet
// items and a centred line: the input of the browser test of the HTML export.

#include "platform/rtf/rtfwriter.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextListFormat>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QTextDocument document;
    QTextCursor cursor(&document);
    auto paragraph = [&](const QString& text, const QTextCharFormat& format, bool first = false) {
        if (!first)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertText(text, format);
    };
    QTextCharFormat bold, italic, red, plain;
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    red.setForeground(QColor(255, 0, 0));
    paragraph(QStringLiteral("Bold words here"), bold, true);
    paragraph(QStringLiteral("Italic words here"), italic);
    paragraph(QStringLiteral("Red words here"), red);
    paragraph(QStringLiteral("First bullet item"), plain);
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDisc);
    cursor.createList(list);
    cursor.insertBlock(); // stays in the list
    cursor.insertText(QStringLiteral("Second bullet item"), plain);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred, QTextCharFormat());
    cursor.insertText(QStringLiteral("Centred line"), plain);
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(rtf::write(document));
    return 0;
}
