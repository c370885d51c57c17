#pragma once
// The feedback command hands the user over to a separate library, feedbackmgr.so, which is not part
// of the program: it is loaded for one call of its export FeedbackManager and freed again. The
// program relies only on that export and its arguments (C calling convention, in this order).

#include <QtGlobal>

#include <QDate>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

// A font description passed by value: 268 bytes, little-endian, no gaps.
struct TFeedbackFont
{
    int32_t Value;           // its meaning is the library's
    uint32_t Color;          // red in the low byte, then green, then blue
    unsigned char Name[256]; // a length byte, then up to 255 Windows-1252 characters
    int32_t Size;            // in points
};
static_assert(sizeof(TFeedbackFont) == 268, "the library reads 268 bytes");
static_assert(offsetof(TFeedbackFont, Color) == 4 && offsetof(TFeedbackFont, Name) == 8 &&
                  offsetof(TFeedbackFont, Size) == 264,
              "the library reads the fields at these offsets");
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the library reads little-endian numbers");

// The export's type.
extern "C" {
typedef int32_t (*TFeedbackManager)(int32_t, int32_t, int32_t, int32_t, bool, TFeedbackFont, TFeedbackFont, bool,
                                    const char*, const char*, const char*);
}

// The library's file name, and the name of its export.
extern const char* const kFeedbackLibraryName;
extern const char* const kFeedbackExportName;

// The four fields; the name is cut to 255 bytes and the bytes after it are zero.
TFeedbackFont MakeFeedbackFont(int32_t Value, uint32_t Color, const QString& Name, int32_t Size);

// Month, day and year of date, two digits each, between slashes whatever the locale: 12/31/09.
QByteArray FeedbackDate(const QDate& date);

// Where the library is looked for first, and the address its error box names.
struct FeedbackLibrarySite
{
    QString programFolder; // with or without a trailing '/'
    QString makerWebAddress;
};

// Loads the library (from the program's folder, else by the system's search), calls its export
// with the eleven values and frees it again, also when the call throws (the error goes on). A
// missing library or export is told in an error box; the result is then empty.
std::optional<int32_t> RunFeedbackManager(const FeedbackLibrarySite& site, int32_t a1, int32_t a2, int32_t a3,
                                          int32_t a4, bool a5, const TFeedbackFont& a6, const TFeedbackFont& a7,
                                          bool a8, const QString& a9, const QString& a10, const QString& a11);

// The feedback command on a given day: the two font records, the date, and the call with the
// program's values.
std::optional<int32_t> RunFeedbackCommand(const FeedbackLibrarySite& site, const QString& scriptAddress,
                                          const QDate& today);
