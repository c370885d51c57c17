#pragma once
// The cipher library's objects: class records and the reference-counted object base, whose live
// objects are known by address.

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <utility>

// ---------------------------------------------------------------------------------------------
// Class records. A class of the library is also a value: registries hold classes, the live-object
// test asks for a class, and the module-unload hooks ask in which module a class lives.

namespace crypto {

struct ClassInfo
{
    const char* Name;        // the class name, e.g. "TCipher_Blowfish"
    const ClassInfo* Parent; // none for the root

    // True when this class is base or derives from it.
    bool InheritsFrom(const ClassInfo& base) const noexcept;
};

} // namespace crypto

// ---------------------------------------------------------------------------------------------
// The reference-counted object base.

// Destroying an object that is still referenced.
class EInvalidPointer final : public std::runtime_error
{
public:
    EInvalidPointer();
};

namespace crypto {

// The count is 0 when construction has ended. AddRef and Release change it atomically; the Release
// that brings it to 0 destroys the object. Free destroys an object that nobody references and
// refuses (EInvalidPointer, the object stays) one that is referenced. Objects live on the heap only.
class CountedObject
{
public:
    static const ClassInfo Class;

    CountedObject(const CountedObject&) = delete;
    CountedObject& operator=(const CountedObject&) = delete;

    int32_t AddRef() noexcept;
    int32_t Release() noexcept;
    int32_t RefCount() const noexcept { return m_refCount.load(std::memory_order_acquire); }
    void Free();

    virtual const ClassInfo& ClassType() const noexcept { return Class; }
    const char* ClassName() const noexcept { return ClassType().Name; }

protected:
    CountedObject();
    virtual ~CountedObject();

private:
    std::atomic<int32_t> m_refCount{0};
};

} // namespace crypto

// True when object is not none and is a live object of cls or of a class derived from it. Every
// object is entered in a registry while it lives, so a stale pointer is recognised by its address
// alone; it is never read.
bool IsLiveObject(const crypto::CountedObject* object, const crypto::ClassInfo& cls) noexcept;

namespace crypto {

// An owning counted reference, for holding an object the C++ way.
template <class T> class Ref
{
public:
    Ref() = default;
    explicit Ref(T* object) : m_object(object)
    {
        if (m_object)
            m_object->AddRef();
    }
    Ref(const Ref& other) : Ref(other.m_object) {}
    Ref(Ref&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    Ref& operator=(Ref other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~Ref()
    {
        if (m_object)
            m_object->Release();
    }
    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

} // namespace crypto
