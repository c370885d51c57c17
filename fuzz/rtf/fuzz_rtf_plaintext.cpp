// Any bytes through the streaming plain-text scan: no crash, no hang.
#include "platform/rtf/rtfplaintext.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = rtf::plainText(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    (void)text;
    return 0;
}
