/*
 * Turns a QTextDocument into plain strings that tests can compare. One function walks the blocks
 * and their fragments and writes a line for each block, with a helper listing the attributes of
 * each fragment's character format. The other gives the bare text with line feeds as separators.
 */
#include "documentdump.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

namespace {

QString attributesOf(const QTextCharFormat& f)
{
    QStringList a;
    if (f.fontWeight() >= QFont::DemiBold)
        a << QStringLiteral("b");
    if (f.fontItalic())
        a << QStringLiteral("i");
    if (f.fontUnderline())
        a << QStringLiteral("u");
    if (f.fontStrikeOut())
        a << QStringLiteral("s");
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        a << QStringLiteral("^");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        a << QStringLiteral("_");
    if (f.fontCapitalization() == QFont::AllUppercase)
        a << QStringLiteral("caps");
    if (f.fontCapitalization() == QFont::SmallCaps)
        a << QStringLiteral("scaps");
    // Only the first family is shown; without any, value(0) gives an empty string and the entry is
    // left out.
    const QString family = f.fontFamilies().toStringList().value(0);
    if (!family.isEmpty())
        a << QStringLiteral("f=") + family;
    // A format without a point size reports 0, which is left out just as 12 is.
    if (f.fontPointSize() > 0 && f.fontPointSize() != 12)
        a << QStringLiteral("p=") + QString::number(f.fontPointSize());
    // Asks whether the colour was set at all, so an explicit black shows as c=#000000 while an
    // inherited one shows nothing.
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        a << QStringLiteral("c=") + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        a << QStringLiteral("h=") + f.background().color().name();
    return a.join(QLatin1Char(','));
}

} // namespace

QString dumpDocument(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line;
        // Vertical flags are masked off so that only the horizontal ones choose the mark.
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            line += QLatin1Char('=');
        else if (align & Qt::AlignRight)
            line += QLatin1Char('>');
        else if (align & Qt::AlignJustify)
            line += QLatin1Char('|');
        if (const QTextList* list = block.textList()) {
            const auto style = list->format().style();
            const bool bullet = style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
                                style == QTextListFormat::ListSquare;
            line += bullet ? QStringLiteral("* ") : QStringLiteral("# ");
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QString text = fragment.text();
            // Qt keeps a line break inside a block as U+2028; written as a visible \n, it can't be
            // taken for the end of a paragraph.
            text.replace(QChar::LineSeparator, QStringLiteral("\\n"));
            line += QLatin1Char('{') + attributesOf(fragment.charFormat()) + QLatin1Char('}') + text;
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QString documentText(const QTextDocument& document)
{
    // toPlainText() would turn no-break spaces into ordinary ones; the raw text keeps them, so
    // only the separators need replacing.
    QString text = document.toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    return text;
}
