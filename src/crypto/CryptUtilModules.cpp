/*
 * Keeps one process-wide list of callbacks to run before a module is unloaded, and maintains
 * registries that refer to classes by pointer. A class's module is worked out from its record's
 * address each time, so entries store no module. Only the hook list is locked here; callers must
 * serialise access to a registry themselves.
 */
#include "crypto/CryptUtilModules.h"

#include "crypto/CryptUtilRoutines.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include <dlfcn.h>

namespace {

std::mutex& moduleHookMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<crypto::ModuleUnloadHook>& moduleHooks()
{
    static std::vector<crypto::ModuleUnloadHook> hooks;
    return hooks;
}

} // namespace

crypto::ModuleHandle crypto::moduleOfAddress(const void* address) noexcept
{
    Dl_info info;
    if (!address || ::dladdr(address, &info) == 0)
        return nullptr;
    return info.dli_fbase;
}

void crypto::addModuleUnloadHook(crypto::ModuleUnloadHook hook)
{
    std::lock_guard lock(moduleHookMutex());
    moduleHooks().push_back(hook);
}

void crypto::removeModuleUnloadHook(crypto::ModuleUnloadHook hook)
{
    std::lock_guard lock(moduleHookMutex());
    auto& hooks = moduleHooks();
    // Searches backwards, so of duplicate hooks the latest goes. With a, b, a the match is index
    // 2, and next(it).base() is the forward iterator at that same index.
    auto it = std::find(hooks.rbegin(), hooks.rend(), hook);
    if (it != hooks.rend())
        hooks.erase(std::next(it).base());
}

void crypto::notifyModuleUnload(crypto::ModuleHandle module)
{
    // Hooks run on a copy with the mutex released, so a hook may add or remove hooks without
    // deadlock; such changes count from the next notification.
    std::vector<crypto::ModuleUnloadHook> hooks;
    {
        std::lock_guard lock(moduleHookMutex());
        hooks = moduleHooks();
    }
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        (*it)(module);
}

// ---------------------------------------------------------------------------------------------
// Class registries

bool crypto::registerClassEntry(crypto::ClassList& list, const crypto::ClassInfo* cls, const std::string& name,
                                const std::string& description)
{
    if (!cls)
        return false;
    std::string entryName = crypto::trimBlanks(name);
    if (entryName.empty()) {
        // For example, TCipher_Blowfish becomes Cipher_Blowfish, then Blowfish.
        entryName = cls->Name;
        if (!entryName.empty() && entryName[0] == 'T')
            entryName.erase(0, 1);
        const size_t underscore = entryName.find('_');
        if (underscore != std::string::npos)
            entryName.erase(0, underscore + 1);
    }
    std::string text = entryName + "=" + description;
    for (crypto::ClassListEntry& entry : list) {
        if (entry.Object == cls) {
            entry.Text = std::move(text);
            return true;
        }
    }
    list.push_back({std::move(text), cls});
    return true;
}

void crypto::purgeClassesOfModule(crypto::ClassList& list, crypto::ModuleHandle module)
{
    // Counting down keeps the indexes still to be visited valid after an erase. The module must
    // still be loaded, or dladdr no longer finds it.
    for (size_t i = list.size(); i-- > 0;)
        if (crypto::moduleOfAddress(list[i].Object) == module)
            list.erase(list.begin() + std::ptrdiff_t(i));
}
