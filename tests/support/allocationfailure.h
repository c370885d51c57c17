#pragma once
// Makes one large allocation fail the way memory running out fails it: while the object lives,
// the allocation of at least `bytes` that comes after `skip` others of that size throws
// std::bad_alloc; every other allocation is served. Link allocationfailure.cpp into the test
// program: it replaces the global operator new and delete.

#include <cstddef>

class AllocationFailure
{
public:
    explicit AllocationFailure(std::size_t bytes, long skip = 0);
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

    // Whether the allocation has failed yet.
    bool failed() const;
};
