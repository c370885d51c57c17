/*
 * Resolves code page numbers for the scanner and tracks which page the document's own control
 * words select.
 */
#include "platform/rtf/rtfscanner.h"

namespace rtf::detail {

const CodePage* ScannerBase::codePageNumbered(int number)
{
    if (number <= 0)
        number = m_docCodePage;
    for (const auto& [n, page] : m_pages)
        if (n == number)
            return page.get();
    // m_pages holds the shared pointer, so the raw pointer returned stays valid as long as the
    // scanner.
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
    // The new version makes codePageFor() drop its cached page.
    ++m_docCodePageVersion;
    return true;
}

} // namespace rtf::detail
