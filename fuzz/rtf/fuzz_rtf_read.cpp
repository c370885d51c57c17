// Any bytes read into a QTextDocument: no crash, no hang; non-RTF leaves the document untouched.
#include "fuzzapp.h"
#include "platform/rtf/rtfreader.h"

#include <QTextDocument>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    makeFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument document;
    document.setPlainText(QStringLiteral("before"));
    const bool isRtf = rtf::read(bytes, document);
    if (isRtf != rtf::looksLikeRtf(bytes))
        std::abort();
    if (!isRtf && document.toPlainText() != QStringLiteral("before"))
        std::abort();
    return 0;
}
