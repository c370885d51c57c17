/*
 * Converts bytes to text formats and back, selected by number, and fixes the results, the refusals
 * and the wording of the errors. The formats are class objects in one ordered list, where a number
 * leads to its object. That list is shared by the whole process, and the last test replaces an
 * entry, so it must restore it for tests that read the list or convert hex.
 */
#include "crypto/CryptUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string toText(const std::string& bytes, int32_t number)
{
    return BytesToFormatted(bytes, number);
}
std::string toBytes(const std::string& text, int32_t number)
{
    return FormattedToBytes(text, number);
}
// Returns a fixed text if nothing is thrown, so a missing refusal appears as a mismatch of
// messages.
std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EStringFormat& e) {
        return e.what();
    }
    return "no exception";
}

TEST(StringFormats, Writers)
{
    struct Case
    {
        std::string bytes;
        int32_t number;
        std::string text;
    };
    // UU text starts with its byte count plus 32, so three bytes give '#'. The bits of "abc" split
    // into 24, 22, 9 and 35, which plus 32 are "86)C". A zero value is written as a backquote.
    // Empty input returns empty text even for the unknown number 2.
    const Case cases[] = {
        {"abc", sfCopy, "abc"},
        {"abc", sfHex, "616263"},
        {"abc", sfUU, "#86)C"},
        {"abc", sfXX, "1MK7X"},
        {"abc", sfDefault, "YWJj"},
        {"abc", sfBase64, "YWJj"},
        {"\xFF\xFE", sfHex, "FFFE"},
        {"\xFF\xFE", sfHexLower, "fffe"},
        {"\xFF\xFE", sfBase64, "//4="},
        {"a", sfBase64, "YQ=="},
        {"a", sfUU, "!80``"},
        {"a", sfXX, "-ME++"},
        {"abc", sfNone, ""},
        {"", sfHex, ""},
        {"", 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toText(c.bytes, c.number), c.text) << c.number << " " << c.bytes;
}

TEST(StringFormats, Readers)
{
    struct Case
    {
        std::string text;
        int32_t number;
        std::string bytes;
    };
    // Hex reading accepts prefixes, blanks and both letter cases. An 'x' discards the digits
    // before it, so "12x34" gives one byte, and a single digit left at the end is dropped, so
    // "ABC" gives AB. Base 64 reads without its padding as well.
    const Case cases[] = {
        {"0x1F", sfHex, "\x1F"},
        {"$FF", sfHex, "\xFF"},
        {"1F 2E", sfHex, "\x1F\x2E"},
        {"ABC", sfHex, "\xAB"},
        {"12x34", sfHex, "\x34"},
        {"fffe", sfHex, "\xFF\xFE"},
        {"FFFE", sfHex, "\xFF\xFE"},
        {"0x1F", sfHexLower, "\x1F"},
        {"fffe", sfHexLower, "\xFF\xFE"},
        {"FFFE", sfHexLower, "\xFF\xFE"},
        {"12x34", sfHexLower, "\x34"},
        {"YWJj", sfBase64, "abc"},
        {"YWJ\r\nj", sfBase64, "abc"},
        {"Y W J j", sfBase64, "abc"},
        {"YQ", sfBase64, "a"},
        {"YQ==", sfDefault, "a"},
        {"#86)C", sfUU, "abc"},
        {"1MK7X", sfXX, "abc"},
        {"anything", sfNone, ""},
        {"", 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toBytes(c.text, c.number), c.bytes) << c.number << " " << c.text;
}

TEST(StringFormats, RefusalsAndTheirMessages)
{
    EXPECT_EQ(messageOf([] { toText("abc", 2); }), "String Format \"2\" not exists.");
    EXPECT_EQ(messageOf([] { toBytes("abc", 2); }), "String Format \"2\" not exists.");
    EXPECT_EQ(messageOf([] { toBytes("12G4", sfHex); }), "Input is not an valid Hexadecimal Format.");
    // A line break in front is not skipped: the count character has to come first.
    EXPECT_EQ(messageOf([] { toBytes("\n#86)C", sfUU); }), "Input is not an valid UU Coding Format.");
    // The '#' announces three bytes, which need four characters, but two follow.
    EXPECT_EQ(messageOf([] { toBytes("#86", sfUU); }), "Input is not an valid UU Coding Format.");
}

TEST(StringFormats, EveryWriterReadsBack)
{
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes += char((i * 37 + 11) & 0xFF);
    for (int32_t number : {sfCopy, sfHex, sfHexLower, sfBase64, sfUU, sfXX})
        for (size_t length : {1u, 2u, 3u, 4u, 44u, 45u, 46u, 90u, 91u, 300u}) {
            const std::string part = bytes.substr(0, length);
            EXPECT_EQ(toBytes(toText(part, number), number), part) << number << " " << length;
        }
}

TEST(StringFormats, NamesAndRegistry)
{
    EXPECT_EQ(TStringFormat::Class().DisplayName(), "copy Input to Output");
    EXPECT_EQ(TStringFormat_HEXL::Class().DisplayName(), "Hexadecimal lowercase");
    EXPECT_EQ(TStringFormat_MIME64::Class().DisplayName(), "MIME Base 64");
    EXPECT_EQ(TStringFormat_XX::Class().DisplayName(), "XX Coding");
    EXPECT_EQ(FormatNameFromClass(&TStringFormat_MIME64::Class()), "MIME64");
    // The prefix up to the underscore is cut off for the derived formats, while the base name has
    // no underscore and stays whole.
    EXPECT_EQ(FormatNameFromClass(&TStringFormat::Class()), "TStringFormat");
    EXPECT_EQ(FormatNameFromClass(nullptr), "");
    EXPECT_EQ(IndexOfChar('c', "abcabc", 6), 2);
    // The last argument limits the search to the first two characters, so the 'c' at index 2 is
    // out of reach.
    EXPECT_EQ(IndexOfChar('c', "abcabc", 2), -1);

    // The default number leads to the MIME64 object and has no entry of its own in the list.
    EXPECT_EQ(FindStringFormat(sfDefault), &TStringFormat_MIME64::Class());
    EXPECT_EQ(FindStringFormat(2), nullptr);
    const std::vector<crypto::StringFormatClass> order = {&TStringFormat::Class(),      &TStringFormat_HEX::Class(),
                                                          &TStringFormat_HEXL::Class(), &TStringFormat_MIME64::Class(),
                                                          &TStringFormat_UU::Class(),   &TStringFormat_XX::Class()};
    EXPECT_EQ(*StringFormatList(), order);
}

// A format with the number of an existing one takes its place; a format numbered -1 is never
// registered.
class OtherHex final : public TStringFormat_HEX
{
public:
    // Changes the number and class name but inherits the hex conversions and the display name.
    explicit OtherHex(int32_t id) : m_id(id) {}
    int32_t FormatId() const override { return m_id; }
    const char* ClassName() const override { return "TStringFormat_OtherHex"; }

private:
    int32_t m_id;
};

TEST(StringFormats, RegisteringReplacesInPlace)
{
    // Static, because the list keeps the addresses passed to it and may be read after this scope
    // ends.
    static const OtherHex replacement(sfHex);
    static const OtherHex unnumbered(-1);
    RegisterStringFormats({&replacement, &unnumbered, nullptr});
    // The replacement takes over index 1, and the object numbered -1 and the null pointer are
    // skipped, so the size stays 6.
    EXPECT_EQ(StringFormatList()->size(), 6u);
    EXPECT_EQ((*StringFormatList())[1], &replacement);
    EXPECT_EQ(FindStringFormat(sfHex)->DisplayName(), "Hexadecimal");
    // Puts the original object back at its place, as the list outlives this test.
    RegisterStringFormats({&TStringFormat_HEX::Class()});
    EXPECT_EQ((*StringFormatList())[1], &TStringFormat_HEX::Class());
}

} // namespace
