#pragma once
// The Windows code pages RTF text is written in, as tables from bytes to UTF-16.

#include <QByteArray>

#include <atomic>
#include <memory>

namespace rtf::detail {

// Maps bytes of one Windows code page to UTF-16.
class CodePage
{
public:
    static std::shared_ptr<const CodePage> get(int number);
    static int ofCharset(int charset); // 0 when the charset names no code page of its own

    int number() const { return m_number; }
    bool isDbcs() const { return m_dbcs; }
    bool isLeadByte(unsigned char b) const
    {
        return m_dbcs && b >= 0x81 && b <= m_leadMax && !(m_japanese && b >= 0xA0 && b <= 0xDF);
    }
    char16_t single(unsigned char b) const { return m_single[b]; }
    // A DBCS lead and trail byte as one or two UTF-16 units in out; U+FFFD when they do not decode.
    // Decoded pairs are remembered, so a page of Japanese costs one converter call per distinct
    // character; safe to call from several threads.
    int pair(unsigned char lead, unsigned char trail, char16_t out[2]) const;

private:
    int m_number = 1252;
    bool m_dbcs = false;
    bool m_japanese = false;
    unsigned char m_leadMax = 0;
    char16_t m_single[256] = {};
    QByteArray m_codecName;
    // 0: not decoded yet; kSlowPair: decodes to other than one unit
    static constexpr char16_t kSlowPair = 0xFFFF;
    std::unique_ptr<std::atomic<char16_t>[]> m_pairs;
};

} // namespace rtf::detail
