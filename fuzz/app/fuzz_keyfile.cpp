// Any bytes as a settings key file: reading keys never crashes, and the lines survive a rewrite.
#include "app/keyfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    KeyFile file(content);
    const QByteArray bytes = file.toBytes();
    KeyFile again(bytes);
    if (again.toBytes() != bytes)
        std::abort();
    file.readString("Options", "Font", "x");
    file.readInteger("Options", "Size", 3);
    file.readBool("Windows", "OnTop", true);
    int value = 0;
    KeyFile::parseInteger(content.left(32), value);
    file.writeString("Options", "Font", "Arial");
    file.writeInteger("New", "Key", -5);
    if (KeyFile(file.toBytes()).readInteger("New", "Key", 0) != -5)
        std::abort();
    return 0;
}
