/*
 * Encrypts note texts with a password into a string of decimal digits, three for each encrypted
 * byte, and decrypts them again. A three-byte marker is appended to the text before encryption,
 * and decryption returns that marker alone when it finds no valid text. The tests fix this stored
 * format by digit counts, by recomputing it with libcrypto's Blowfish functions and by round
 * trips. They also separate the inputs that give the marker from those that throw.
 */
#include "crypto/Cipher.h"
#include "crypto/OrvikCrypt.h"

#include "cryptotestsupport.h"

#include <gtest/gtest.h>

using namespace cryptotest;

namespace {

const std::string kPassword = "Pa55word";

// Returns a plain string when nothing is thrown, so a missing exception shows up as a readable
// mismatch. Exceptions of other types pass through and fail the test.
std::string convertErrorOf(const std::string& digits)
{
    try {
        DecryptNoteText(digits, kPassword);
    } catch (const EConvertError& e) {
        return e.what();
    }
    return "no exception";
}

TEST(NoteEncryption, MarkerIsThreeBytesBelow0x80)
{
    // The digit counts in the next test build on these three bytes.
    ASSERT_EQ(std::string(NoteTextMarker).size(), 3u);
    for (char c : std::string(NoteTextMarker))
        EXPECT_LT(uint8_t(c), 0x80);
}

TEST(NoteEncryption, DigitCountsAndRoundTrips)
{
    struct Case
    {
        std::string text;
        // Three times the length of text plus marker, with no padding: "12345" gives (5 + 3) * 3 =
        // 24 and 5000 characters give 5003 * 3 = 15009.
        size_t digits;
    };
    const Case cases[] = {
        {"", 9},                          // the marker alone
        {"a", 12},                        // four bytes: the tail rule under the vector alone
        {"12345", 24},                    // one full block
        {"13 bytes here", 48},            // two full blocks
        {"14 bytes here!", 51},           // two full blocks and a one-byte tail
        {"line one\r\nline two\r\n", 69}, // line breaks go with the text
        {std::string(5000, 'x'), 15009},  // more than one 4096-byte piece
    };
    for (const Case& c : cases) {
        const std::string digits = EncryptNoteText(c.text, kPassword);
        EXPECT_EQ(digits.size(), c.digits) << c.text.size();
        EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_EQ(DecryptNoteText(digits, kPassword), c.text) << c.text.size();
    }
}

// The stored recipe: MD5 key, CBC from E(FF..FF), partial last block xor E(last block), as
// libcrypto computes it (its CFB64 over the tail is exactly that rule).
TEST(NoteEncryption, MatchesTheRecipeComputedByLibcrypto)
{
    const std::string text = "The quick brown fox\r\n";
    const std::string plain = text + NoteTextMarker;
    const Bytes key = opensslDigest("MD5", reinterpret_cast<const uint8_t*>(kPassword.data()), kPassword.size());
    BF_KEY schedule;
    BF_set_key(&schedule, int(key.size()), key.data());
    // The start vector is eight FF bytes encrypted under the key itself, so it need not be stored
    // with the note.
    Bytes iv(8, 0xFF);
    BF_ecb_encrypt(iv.data(), iv.data(), &schedule, BF_ENCRYPT);
    const size_t whole = plain.size() / 8 * 8;
    Bytes out(plain.size());
    // Leaves the last cipher block in iv, from which the CFB call goes on, so these two calls
    // cannot change places.
    BF_cbc_encrypt(reinterpret_cast<const uint8_t*>(plain.data()), out.data(), long(whole), &schedule, iv.data(),
                   BF_ENCRYPT);
    int num = 0;
    BF_cfb64_encrypt(reinterpret_cast<const uint8_t*>(plain.data()) + whole, out.data() + whole,
                     long(plain.size() - whole), &schedule, iv.data(), &num, BF_ENCRYPT);
    std::string expected;
    for (uint8_t b : out)
        expected += ByteToDec3(b);
    EXPECT_EQ(EncryptNoteText(text, kPassword), expected);
}

TEST(NoteEncryption, SameTextSameDigitsOtherPasswordOtherDigits)
{
    const std::string a = EncryptNoteText("a note", kPassword);
    // No random part enters the result, so equal text and password give equal digits. Another
    // password changes the digits but not their number.
    EXPECT_EQ(EncryptNoteText("a note", kPassword), a);
    const std::string b = EncryptNoteText("a note", "other");
    EXPECT_EQ(b.size(), a.size());
    EXPECT_NE(b, a);
}

TEST(NoteEncryption, WrongPasswordsShortDigitsAndTheStoredLine)
{
    const std::string digits = EncryptNoteText("secret text", kPassword);
    EXPECT_EQ(DecryptNoteText(digits, "wrong"), NoteTextMarker);
    // Two characters do not make up one group of three, so nothing is left to decrypt and the
    // marker is returned.
    EXPECT_EQ(DecryptNoteText("12", kPassword), NoteTextMarker);
    EXPECT_EQ(DecryptNoteText("", kPassword), NoteTextMarker);
    // The stored body line is read back with its CR LF: 3k + 2 characters, the last two ignored.
    EXPECT_EQ(DecryptNoteText(digits + "\r\n", kPassword), "secret text");
}

TEST(NoteEncryption, AMarkerInsideTheTextComesBackWhole)
{
    // Decryption has to cut at the marker that ends the data. Cutting at the first one found would
    // return just "before ".
    const std::string text = std::string("before ") + NoteTextMarker + " after";
    EXPECT_EQ(DecryptNoteText(EncryptNoteText(text, kPassword), kPassword), text);
}

TEST(NoteEncryption, DigitGroups)
{
    EXPECT_EQ(ByteToDec3(0), "000");
    EXPECT_EQ(ByteToDec3(7), "007");
    EXPECT_EQ(ByteToDec3(255), "255");
    // The explicit length is needed because the bytes start with a zero, which would otherwise end
    // the string at once.
    EXPECT_EQ(BytesToDec3Text(std::string("\x00\x41\xFF", 3)), "000065255");
    EXPECT_EQ(Dec3TextToBytes("256065"), std::string("\x00\x41", 2)); // 256 keeps its low 8 bits
    // 065 is 'A', and the incomplete group "06" is dropped.
    EXPECT_EQ(Dec3TextToBytes("06506"), "A");
    EXPECT_EQ(Dec3ToInt("-12"), -12);
    EXPECT_EQ(Dec3ToInt("2147483647"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied.
    EXPECT_EQ(Dec3ToInt("-2147483648"), -2147483647 - 1);
    for (const char* bad : {"12a", "", "-", "2147483648", " 12", "1.0"})
        EXPECT_THROW(Dec3ToInt(bad), EConvertError) << bad;
    // The first group, 065, converts, so the message names the second one.
    EXPECT_EQ(convertErrorOf("06512a"), "'12a' is not a valid integer value");
}

TEST(NoteEncryption, EmptyPasswordRaisesNotReady)
{
    try {
        EncryptNoteText("text", "");
        ADD_FAILURE() << "no exception";
    } catch (const ECipherException& e) {
        EXPECT_EQ(e.FailureCode(), ceNotReady);
    }
    EXPECT_THROW(DecryptNoteText("065066067", ""), ECipherException);
    // With no digits the marker comes back before a key is needed, so even an empty password does
    // not throw.
    EXPECT_EQ(DecryptNoteText("", ""), NoteTextMarker);
}

} // namespace
