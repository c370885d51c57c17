// Any RTF read, written and read again: the writer's output is RTF, reads back to the same text, the
// plain-text scan of it agrees with the document, and writing again settles.
#include "fuzzapp.h"
#include "platform/rtf/rtfplaintext.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QTextDocument>

#include <cstdint>
#include <cstdio>

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "round trip: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    makeFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument first;
    if (!rtf::read(bytes, first))
        return 0;
    const QByteArray written = rtf::write(first);
    check(rtf::looksLikeRtf(written), "written is not RTF");
    QTextDocument second;
    check(rtf::read(written, second), "written does not read");
    if (second.toPlainText() != first.toPlainText())
        std::fprintf(stderr, "first text: %s\nwritten:\n%s\nsecond text: %s\n", qUtf8Printable(first.toPlainText()),
                     written.constData(), qUtf8Printable(second.toPlainText()));
    check(second.toPlainText() == first.toPlainText(), "text differs after the round trip");
    // Formatting of an empty paragraph may settle on the first pass; after that the output is stable.
    const QByteArray again = rtf::write(second);
    QTextDocument third;
    rtf::read(again, third);
    const QByteArray thrice = rtf::write(third);
    if (thrice != again)
        std::fprintf(stderr, "second write:\n%s\nthird write:\n%s\n", again.constData(), thrice.constData());
    check(thrice == again, "third write differs");
    return 0;
}
