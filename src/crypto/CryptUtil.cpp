#include "crypto/CryptUtil.h"

namespace {

int cryptUtilStarts = 0;

} // namespace

void CryptUtilInitialize()
{
    if (cryptUtilStarts++ > 0)
        return;
    AddModuleUnloadHook(PurgeFormatsOfModule);
    SelectCpuRoutines(DetectCpuFamily());
    RegisterStringFormats(crypto::builtInStringFormats());
}

void CryptUtilFinalize()
{
    if (cryptUtilStarts <= 0 || --cryptUtilStarts > 0)
        return;
    RemoveModuleUnloadHook(PurgeFormatsOfModule);
    crypto::freeStringFormatList();
}
