/*
 * Balances nested starts and stops, so that one outermost pair hooks module unloading and fills or
 * frees the format registry.
 */
#include "crypto/CryptUtil.h"

namespace {

int cryptUtilStarts = 0;

} // namespace

void CryptUtilInitialize()
{
    if (cryptUtilStarts++ > 0)
        return;
    crypto::addModuleUnloadHook(PurgeFormatsOfModule);
    crypto::selectCpuRoutines(DetectCpuFamily());
    RegisterStringFormats(crypto::builtInStringFormats());
}

void CryptUtilFinalize()
{
    // An unmatched shut-down returns before touching the counter.
    if (cryptUtilStarts <= 0 || --cryptUtilStarts > 0)
        return;
    crypto::removeModuleUnloadHook(PurgeFormatsOfModule);
    crypto::freeStringFormatList();
}
