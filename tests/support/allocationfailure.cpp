/*
 * Replaces the global operator new and delete so that a test can make one chosen allocation throw
 * std::bad_alloc. An AllocationFailure object sets the shared values, allocate() tests them on
 * each request, and the failure itself switches them off. A second object alive at the same time
 * would overwrite the first one's settings.
 */
#include "support/allocationfailure.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_failFrom{SIZE_MAX};
std::atomic<long> g_skip{0};
std::atomic<bool> g_failed{false};

void* allocate(std::size_t size)
{
    // Smaller requests stop at the && and do not use up the skip count. With 1000 bytes and a skip
    // of 1, requests of 2000, 10 and 1500 are let through, not counted and failed.
    if (size >= g_failFrom.load(std::memory_order_relaxed) && g_skip.fetch_sub(1) == 0) {
        // Switched off before the throw, so that handling the error can allocate.
        g_failFrom = SIZE_MAX;
        g_failed = true;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like a failure.
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

AllocationFailure::AllocationFailure(std::size_t bytes, long skip)
{
    g_failed = false;
    g_skip = skip;
    g_failFrom = bytes;
}

AllocationFailure::~AllocationFailure()
{
    g_failFrom = SIZE_MAX;
}

bool AllocationFailure::failed() const
{
    return g_failed;
}

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
