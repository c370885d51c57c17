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

namespace crypto {
using ModuleHandle = const void*;

using ModuleUnloadHook = void (*)(ModuleHandle module);

// The module that holds address (code or static data), or none when no loaded module holds it.
ModuleHandle moduleOfAddress(const void* address) noexcept;
void addModuleUnloadHook(ModuleUnloadHook hook);
void removeModuleUnloadHook(ModuleUnloadHook hook);
// Runs every hook, most recently added first.
void notifyModuleUnload(ModuleHandle module);

} // namespace crypto

// ---------------------------------------------------------------------------------------------
// Class registries (hash and cipher classes): entries "name=description" with the class.

namespace crypto {

struct ClassListEntry
{
    std::string Text;
    const ClassInfo* Object;
};

using ClassList = std::vector<ClassListEntry>;

// The registration rule of the hash and cipher registries: a name that is blank once trimmed is
// made from the class name (leading "T" dropped, then everything up to and including the first
// "_"); an entry of the same class is replaced, else the entry is appended. False without a class.
bool registerClassEntry(ClassList& list, const ClassInfo* cls, const std::string& name, const std::string& description);
// Deletes, from the last entry to the first, every entry whose class lives in module.
void purgeClassesOfModule(ClassList& list, ModuleHandle module);

} // namespace crypto
