/*
 * Loads a shared library for a single call of its export and unloads it afterwards.
 * RunFeedbackCommand builds the two font records, the date and the fixed values, and
 * RunFeedbackManager finds the library and the export, converts the texts to Windows-1252 and
 * makes the call. A missing library or export gives an error box and an empty result, while an
 * exception from the call is thrown on as a std::runtime_error once the library is unloaded.
 */
#include "app/feedbackmgr.h"

#include "platform/core/codepage.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <dlfcn.h>
#include <stdexcept>
#include <string>

const char* const kFeedbackLibraryName = "feedbackmgr.so";
const char* const kFeedbackExportName = "FeedbackManager";

namespace {

// The library beside the program first, then wherever the system's search finds it.
void* loadFeedbackLibrary(const QString& programFolder)
{
    const QString besideProgram = QDir(programFolder).filePath(QString::fromLatin1(kFeedbackLibraryName));
    if (QFileInfo(besideProgram).isFile()) {
        // A path with a slash makes dlopen load just that file; when it fails to load, the
        // system's search is still tried. RTLD_NOW makes an unresolved symbol fail here and not in
        // the middle of the call, and RTLD_LOCAL keeps the library's symbols from being used by
        // libraries loaded later.
        if (void* handle = ::dlopen(QFile::encodeName(besideProgram).constData(), RTLD_NOW | RTLD_LOCAL))
            return handle;
    }
    return ::dlopen(kFeedbackLibraryName, RTLD_NOW | RTLD_LOCAL);
}

QString twoDigits(int n)
{
    // The remainder keeps the last two digits and the padding adds the zero: 2009 gives 9 and then
    // "09".
    return QStringLiteral("%1").arg(n % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

TFeedbackFont MakeFeedbackFont(int32_t Value, uint32_t Color, const QString& Name, int32_t Size)
{
    TFeedbackFont font;
    std::memset(&font, 0, sizeof font);
    font.Value = Value;
    font.Color = Color;
    // Cut after the conversion, because the limit counts bytes: the length byte holds at most 255,
    // and with it the name fills the 256 bytes of the field. "Verdana" is stored as 7 and its
    // seven letters.
    const QByteArray name = cp1252::fromUnicode(Name).left(255);
    font.Name[0] = static_cast<unsigned char>(name.size());
    std::memcpy(font.Name + 1, name.constData(), size_t(name.size()));
    font.Size = Size;
    return font;
}

QByteArray FeedbackDate(const QDate& date)
{
    return (twoDigits(date.month()) + QLatin1Char('/') + twoDigits(date.day()) + QLatin1Char('/') +
            twoDigits(date.year()))
        .toLatin1();
}

std::optional<int32_t> RunFeedbackManager(const FeedbackLibrarySite& site, int32_t a1, int32_t a2, int32_t a3,
                                          int32_t a4, bool a5, const TFeedbackFont& a6, const TFeedbackFont& a7,
                                          bool a8, const QString& a9, const QString& a10, const QString& a11)
{
    void* library = loadFeedbackLibrary(site.programFolder);
    if (!library) {
        Dialogs::instance().error(QString::fromLatin1(kFeedbackLibraryName) +
                                  QStringLiteral(" not found. Try re-installing the application,\r\nor re-download "
                                                 "from ") +
                                  site.makerWebAddress);
        // Empty, so that the caller can tell a call that never happened from one that returned 0.
        return std::nullopt;
    }
    // The export's address is a data pointer to dlsym.
    TFeedbackManager feedbackManager = nullptr;
    void* symbol = ::dlsym(library, kFeedbackExportName);
    // The pointer's bytes are copied because C++ does not promise a cast from an object pointer to
    // a function pointer.
    std::memcpy(&feedbackManager, &symbol, sizeof feedbackManager);
    if (!feedbackManager) {
        ::dlclose(library);
        Dialogs::instance().error(QStringLiteral("Function FeedbackManager() not found"));
        return std::nullopt;
    }

    // The texts stay alive for the whole call.
    const QByteArray product = cp1252::fromUnicode(a9);
    const QByteArray date = cp1252::fromUnicode(a10);
    const QByteArray script = cp1252::fromUnicode(a11);
    int32_t result = 0;
    std::string failure;
    bool failed = false;
    try {
        result =
            feedbackManager(a1, a2, a3, a4, a5, a6, a7, a8, product.constData(), date.constData(), script.constData());
    } catch (const std::exception& error) {
        // Copied: the error object may live in the library's code, which is about to go.
        failure = error.what();
        // A flag of its own, since an exception's text may be empty.
        failed = true;
    } catch (...) {
        failure = "The feedback library failed";
        failed = true;
    }
    ::dlclose(library);
    // Thrown only here, after the handlers have ended: the caught object is released while the
    // library is still loaded, and the new one belongs to the program.
    if (failed)
        throw std::runtime_error(failure);
    return result;
}

std::optional<int32_t> RunFeedbackCommand(const FeedbackLibrarySite& site, const QString& scriptAddress,
                                          const QDate& today)
{
    // With red in the low byte, 0xFFFFFF is white and the second record's 0x00FFFF is red and
    // green together, which is yellow.
    const TFeedbackFont first = MakeFeedbackFont(20, 0xFFFFFF, QStringLiteral("Verdana"), 8);
    const TFeedbackFont second = MakeFeedbackFont(0, 0x00FFFF, QStringLiteral("Courier New"), 9);
    return RunFeedbackManager(site, 0, 0, 400, 350, true, first, second, false, QStringLiteral("Quillory"),
                              QString::fromLatin1(FeedbackDate(today)), scriptAddress);
}
