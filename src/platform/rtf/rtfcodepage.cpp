/*
 * Turns code page and RTF charset numbers into byte-to-UTF-16 tables. get() builds a page on first
 * request and hands out the same shared object afterwards; single bytes are decoded up front,
 * double-byte pairs one at a time as pair() meets them. The pages sit in a static map behind a
 * mutex, while a page's pair table is filled through atomics because callers share the page as
 * const.
 */
#include "platform/rtf/rtfcodepage.h"

#include "platform/core/codepage.h"

#include <QStringDecoder>

#include <map>
#include <mutex>

namespace rtf::detail {

namespace {

// A number without a case gets a name built from its digits: 1251 gives "windows-1251", 850 gives
// "cp850". get() then finds out whether the converter knows that name.
QByteArray codecNameOf(int number)
{
    switch (number) {
    case 932:
    case 10001: // Mac Japanese: Shift-JIS with a few Mac additions
        return QByteArrayLiteral("windows-932");
    case 936:
    case 10008:
        return QByteArrayLiteral("GBK");
    case 949:
    case 10003:
        return QByteArrayLiteral("windows-949");
    case 950:
    case 10002:
        return QByteArrayLiteral("Big5");
    case 10000:
        return QByteArrayLiteral("macintosh");
    case 65001:
        return QByteArrayLiteral("UTF-8");
    default:
        break;
    }
    if (number == 874 || (number >= 1250 && number <= 1258))
        return "windows-" + QByteArray::number(number);
    return "cp" + QByteArray::number(number);
}

// Has to list each number that codecNameOf() maps to a double-byte codec; one left out would get
// no pair table, and its lead bytes would be read singly.
bool isDbcsCodePage(int number)
{
    switch (number) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 10001:
    case 10002:
    case 10003:
    case 10008:
        return true;
    default:
        return false;
    }
}

} // namespace

int CodePage::ofCharset(int charset)
{
    switch (charset) {
    case 0: // ANSI_CHARSET is Windows-1252 whatever the document's code page
    case 2: // symbol fonts: their bytes are read as Windows-1252 (\'b7 a middle dot)
        return 1252;
    case 77:
        return 10000;
    case 78:
        return 10001;
    case 79:
        return 10003;
    case 80:
        return 10008;
    case 81:
        return 10002;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return 0; // DEFAULT_CHARSET and unknown ones follow the document's code page
    }
}

std::shared_ptr<const CodePage> CodePage::get(int number)
{
    static std::mutex mutex;
    static std::map<int, std::shared_ptr<const CodePage>> pages;
    const std::lock_guard<std::mutex> lock(mutex);
    auto& slot = pages[number];
    if (slot)
        return slot;

    auto page = std::make_shared<CodePage>();
    page->m_number = number;
    // Windows-1252 goes in first, so a byte that the converter cannot map below still has a value.
    for (int b = 0; b < 256; ++b)
        page->m_single[b] = cp1252::toChar(static_cast<unsigned char>(b));
    if (number != 1252 && number != 65001) {
        page->m_codecName = codecNameOf(number);
        QStringDecoder decoder(page->m_codecName.constData());
        if (decoder.isValid()) {
            // Has to be set before the loop, since isLeadByte() reads these three fields.
            page->m_dbcs = isDbcsCodePage(number);
            page->m_japanese = number == 932 || number == 10001;
            page->m_leadMax = page->m_japanese ? 0xFC : 0xFE;
            if (page->m_dbcs)
                page->m_pairs = std::make_unique<std::atomic<char16_t>[]>(65536);
            for (int b = 0x80; b < 256; ++b) {
                if (page->isLeadByte(static_cast<unsigned char>(b)))
                    continue;
                // A fresh decoder for each byte keeps state left by one from changing the next.
                QStringDecoder one(page->m_codecName.constData());
                const char byte = static_cast<char>(b);
                const QString s = one(QByteArrayView(&byte, 1));
                // ICU marks a byte some converters cannot map with SUB (U+001A) instead of U+FFFD; no
                // byte above 0x7F stands for a control character, so both mean "not in this code page".
                if (s.size() == 1 && s.at(0) != QChar::ReplacementCharacter && s.at(0).unicode() >= 0x20)
                    page->m_single[b] = s.at(0).unicode();
            }
        } else {
            page->m_codecName.clear(); // unknown to the converter: Windows-1252 it is
        }
    }
    slot = page;
    return slot;
}

// Asks the converter only when m_pairs holds no single unit for the pair. The index is lead * 256
// + trail, so 0x83 0x41 is entry 0x8341. out[1] is written only when the result is 2.
int CodePage::pair(unsigned char lead, unsigned char trail, char16_t out[2]) const
{
    out[0] = u'\uFFFD';
    if (m_codecName.isEmpty() || !m_pairs)
        return 1;
    std::atomic<char16_t>& known = m_pairs[static_cast<size_t>(lead) << 8 | trail];
    // Relaxed order is enough: each entry stands alone, and threads racing on one pair store the
    // same value.
    const char16_t remembered = known.load(std::memory_order_relaxed);
    if (remembered != 0 && remembered != kSlowPair) {
        out[0] = remembered;
        return 1;
    }
    QStringDecoder decoder(m_codecName.constData());
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    const QString s = decoder(QByteArrayView(bytes, 2));
    if (s.isEmpty() || s.size() > 2 || decoder.hasError()) {
        // The failure is remembered too, so a bad pair is converted once and then served from the
        // table.
        known.store(u'\uFFFD', std::memory_order_relaxed);
        return 1;
    }
    if (s.size() == 1 && s.at(0).unicode() != 0 && s.at(0).unicode() != kSlowPair) {
        known.store(s.at(0).unicode(), std::memory_order_relaxed);
    } else {
        // Two units do not fit one entry, and a stored 0 would read as not decoded yet, so such
        // pairs go to the converter each time.
        known.store(kSlowPair, std::memory_order_relaxed);
    }
    out[0] = s.at(0).unicode();
    if (s.size() == 2)
        out[1] = s.at(1).unicode();
    return static_cast<int>(s.size());
}

} // namespace rtf::detail
