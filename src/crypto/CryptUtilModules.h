#pragma once
// Modules and the class registries of the hash and cipher units, from which the classes of a module
// that goes away are taken out.

#include "crypto/CryptUtilObjects.h"

#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Modules. A module is a loaded executable or shared object, named by its base address as dladdr
// reports it. Code that unloads a module it loaded calls crypto::notifyModuleUnload first, so that the
// registries drop the classes that live in it.

using TModuleHandle = const void*;
using TModuleUnloadHook = void (*)(TModuleHandle module);

namespace crypto {

// The module that holds address (code or static data), or none when no loaded module holds it.
TModuleHandle moduleOfAddress(const void* address) noexcept;
void addModuleUnloadHook(TModuleUnloadHook hook);
void removeModuleUnloadHook(TModuleUnloadHook hook);
// Runs every hook, most recently added first.
void notifyModuleUnload(TModuleHandle module);

} // namespace crypto

// ---------------------------------------------------------------------------------------------
// Class registries (hash and cipher classes): entries "name=description" with the class.

struct TClassListEntry
{
    std::string Text;
    const TClass* Object;
};
using TClassList = std::vector<TClassListEntry>;

namespace crypto {

// The registration rule of the hash and cipher registries: a name that is blank once trimmed is
// made from the class name (leading "T" dropped, then everything up to and including the first
// "_"); an entry of the same class is replaced, else the entry is appended. False without a class.
bool registerClassEntry(TClassList& list, const TClass* cls, const std::string& name, const std::string& description);
// Deletes, from the last entry to the first, every entry whose class lives in module.
void purgeClassesOfModule(TClassList& list, TModuleHandle module);

} // namespace crypto
