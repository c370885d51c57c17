/*
 * Extracts plain text by letting the scanner push UTF-16 units into a sink that ignores formatting
 * and writes paragraph breaks late. Input that does not look like RTF bypasses the scanner and
 * just has its line breaks normalised.
 */
#include "platform/rtf/rtfplaintext.h"

#include "platform/core/codepage.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfscanner.h"

#include <string>

namespace rtf {

namespace {

using detail::ListKind;
using detail::Word;

// Collects text the way the rich editor's plain text shows it; a paragraph break is written only
// when more text follows, so the break after the last paragraph is dropped.
class PlainTextSink final
{
public:
    static constexpr bool wantsFormatting = false;

    explicit PlainTextSink(qsizetype sizeHint) { m_text.reserve(static_cast<size_t>(sizeHint)); }

    void text(char16_t unit)
    {
        if (m_pendingBreak) {
            m_text.push_back(u'\n');
            m_pendingBreak = false;
        }
        m_text.push_back(unit);
    }
    // A second break in a row writes the first one, which keeps empty paragraphs: "a\par\par b"
    // becomes "a", two line feeds, "b".
    void paragraph()
    {
        if (m_pendingBreak)
            m_text.push_back(u'\n');
        m_pendingBreak = true;
    }
    // Goes through text(), so unlike a paragraph break it stays even at the very end.
    void lineBreak() { text(u'\n'); }
    void groupOpen() {}
    void groupClose() {}
    void word(Word, bool, int) {}
    void font(int, const QString&, int) {}
    void colorTable(const std::vector<QColor>&) {}
    void numbering(ListKind) {}

    QString take() const
    {
        return QString(reinterpret_cast<const QChar*>(m_text.data()), static_cast<qsizetype>(m_text.size()));
    }

private:
    std::u16string m_text;
    bool m_pendingBreak = false;
};

} // namespace

QString textOfPlainBytes(QByteArrayView bytes)
{
    QString text = cp1252::toUnicode(bytes);
    // CR LF must be replaced before lone CR, or each pair would become two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QString plainText(QByteArrayView bytes)
{
    if (!looksLikeRtf(bytes))
        return textOfPlainBytes(bytes);
    PlainTextSink sink(bytes.size() / 2);
    detail::Scanner<PlainTextSink> scanner(sink);
    scanner.run(bytes);
    return sink.take();
}

} // namespace rtf
