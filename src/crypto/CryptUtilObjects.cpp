/*
 * Tracks counted objects by address in one mutex-guarded set, so a pointer can be tested before it
 * is followed. The base constructor enters an object. The base destructor takes it out, whether
 * Release or Free destroyed it.
 */
#include "crypto/CryptUtilObjects.h"

#include "crypto/CryptConst.h"

#include <mutex>
#include <unordered_set>

bool crypto::ClassInfo::InheritsFrom(const crypto::ClassInfo& base) const noexcept
{
    // Compares record addresses, not names, so a class must have exactly one ClassInfo.
    for (const crypto::ClassInfo* c = this; c; c = c->Parent)
        if (c == &base)
            return true;
    return false;
}

namespace {

struct LiveObjects
{
    std::mutex mutex;
    std::unordered_set<const crypto::CountedObject*> objects;
};

LiveObjects& liveObjects()
{
    static LiveObjects registry;
    return registry;
}

} // namespace

const crypto::ClassInfo crypto::CountedObject::Class = {"CountedObject", nullptr};

EInvalidPointer::EInvalidPointer() : std::runtime_error(CryptConst::sInvalidPointer) {}

crypto::CountedObject::CountedObject()
{
    LiveObjects& live = liveObjects();
    std::lock_guard lock(live.mutex);
    live.objects.insert(this);
}

crypto::CountedObject::~CountedObject()
{
    LiveObjects& live = liveObjects();
    std::lock_guard lock(live.mutex);
    live.objects.erase(this);
}

int32_t crypto::CountedObject::AddRef() noexcept
{
    return m_refCount.fetch_add(1, std::memory_order_acq_rel) + 1;
}

int32_t crypto::CountedObject::Release() noexcept
{
    // fetch_sub gives the old count, so 1 becomes 0 here and deletes. The result is kept in a
    // local because the members are gone by then.
    const int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return count;
}

void crypto::CountedObject::Free()
{
    if (RefCount() != 0)
        throw EInvalidPointer();
    delete this;
}

bool IsLiveObject(const crypto::CountedObject* object, const crypto::ClassInfo& cls) noexcept
{
    if (!object)
        return false;
    LiveObjects& live = liveObjects();
    std::lock_guard lock(live.mutex);
    if (live.objects.find(object) == live.objects.end())
        return false;
    // Still under the lock: the base destructor needs it to erase the object, so the storage
    // cannot be freed during this call.
    return object->ClassType().InheritsFrom(cls);
}
