#include "platform/rtf/rtfscanner.h"

namespace rtf::detail {

const CodePage* ScannerBase::codePageNumbered(int number)
{
    if (number <= 0)
        number = m_docCodePage;
    for (const auto& [n, page] : m_pages)
        if (n == number)
            return page.get();
    m_pages.emplace_back(number, CodePage::get(number));
    return m_pages.back().second.get();
}

bool ScannerBase::documentCodePageWord(Word word, bool hasParam, int param)
{
    switch (word) {
    case Word::Ansicpg:
        if (!hasParam || param <= 0)
            return true;
        m_docCodePage = param;
        break;
    case Word::Mac:
        m_docCodePage = 10000;
        break;
    case Word::Pc:
        m_docCodePage = 437;
        break;
    case Word::Pca:
        m_docCodePage = 850;
        break;
    default:
        return false;
    }
    ++m_docCodePageVersion;
    return true;
}

int ScannerBase::hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace rtf::detail
