#include "tests/support/allocation_count.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// The size stands in front of each block.
std::size_t g_allocated = 0;
std::size_t g_peak = 0;
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size) noexcept
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block)
        return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    g_allocated += size;
    g_peak = std::max(g_peak, g_allocated);
    return block + kHeader;
}

void Free(void* p) noexcept
{
    if (!p)
        return;
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    g_allocated -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

namespace quorvel::test {

AllocationPeak::AllocationPeak() : start_(g_allocated) { g_peak = g_allocated; }

std::size_t AllocationPeak::Bytes() const { return g_peak - start_; }

}  // namespace quorvel::test

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
