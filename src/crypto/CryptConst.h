#pragma once
// The cipher library's message table: every message its exceptions carry and the display names of
// the string formats. printf-style placeholders are filled by the raising code.

namespace CryptConst {

// EProtection
inline constexpr const char sProtectionCircular[] = "Circular Protection detected, Protection Object is invalid.";

// EStringFormat
inline constexpr const char sStringFormatExists[] = "String Format \"%d\" not exists.";
inline constexpr const char sInvalidStringFormat[] = "Input is not an valid %s Format.";
inline constexpr const char sInvalidFormatInput[] = "Input can not be convert to %s Format.";

// ECipherException, by failure code
inline constexpr const char sInvalidKeySize[] =
    "Length from Encryptionkey is invalid.\r\nKeysize for %s must be to %d-%d bytes";
inline constexpr const char sNotInitialized[] = "%s is not initialized call Init() or InitKey() before.";
inline constexpr const char sNotWholeBlocks[] = "%s in ECB mode needs whole blocks of %d bytes; %d bytes given.";

// Errors of the object base and the streams: the texts the program shows for every file and stream
// error, whichever part of it raised them.
inline constexpr const char sInvalidPointer[] = "Invalid pointer operation";
inline constexpr const char sFOpenError[] = "Cannot open file \"%s\". %s";
inline constexpr const char sFCreateError[] = "Cannot create file \"%s\". %s";
inline constexpr const char sReadError[] = "Stream read error";
inline constexpr const char sWriteError[] = "Stream write error";
inline constexpr const char sInvalidInteger[] = "'%s' is not a valid integer value";

// Display names of the string formats.
inline constexpr const char sFmtCopy[] = "copy Input to Output";
inline constexpr const char sFmtHEX[] = "Hexadecimal";
inline constexpr const char sFmtHEXL[] = "Hexadecimal lowercase";
inline constexpr const char sFmtMIME64[] = "MIME Base 64";
inline constexpr const char sFmtUU[] = "UU Coding";
inline constexpr const char sFmtXX[] = "XX Coding";

} // namespace CryptConst
