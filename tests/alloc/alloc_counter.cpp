// Replaces the global allocation functions with counting ones.
#include "alloc_counter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a predefined macro, Clang through __has_feature; both end in
// the same switch, which decides where allocations are counted.
#define VORSK_ALLOC_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORSK_ALLOC_ASAN 1
#endif
#endif

namespace {

// Constant-initialised, so usable by allocations made before any constructor runs.
std::atomic<std::size_t> allocations { 0 };

void count()
{
    // Relaxed order is enough because only the total matters; no other data is published through
    // this counter.
    allocations.fetch_add(1, std::memory_order_relaxed);
}

// Without AddressSanitizer the C allocator below counts; counting here too would count twice.
void countNew()
{
#ifdef VORSK_ALLOC_ASAN
    count();
#endif
}

void * allocate(std::size_t size)
{
    countNew();
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a non-null pointer even for size zero. Asking for one byte avoids the confusion.
    void * p = std::malloc(size == 0 ? 1 : size);
    if (!p) {
        throw std::bad_alloc();
    }
    return p;
}

void * allocateAligned(std::size_t size, std::align_val_t align)
{
    countNew();
    void * p = nullptr;
    // posix_memalign() refuses alignments smaller than a pointer, so a request for 4 becomes 8
    // where pointers have 8 bytes.
    const std::size_t alignment = std::max(static_cast<std::size_t>(align), sizeof(void *));
    // Failure is told by the return value, not through the pointer.
    if (::posix_memalign(&p, alignment, size == 0 ? 1 : size) != 0) {
        throw std::bad_alloc();
    }
    return p;
}

} // namespace

namespace vorsk_test {

std::size_t allocationCount()
{
    // A running total that is never reset: a caller reads it before and after the measured work
    // and takes the difference.
    return allocations.load(std::memory_order_relaxed);
}

bool countsMalloc()
{
#ifdef VORSK_ALLOC_ASAN
    return false;
#else
    return true;
#endif
}

} // namespace vorsk_test

// ---- operator new and delete, every form ---------------------------------------------------

void * operator new(std::size_t size)
{
    return allocate(size);
}

void * operator new[](std::size_t size)
{
    return allocate(size);
}

void * operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    // allocate() reports failure by throwing, and an exception leaving a noexcept function would
    // end the program, so it is turned into the null result this form promises.
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void * operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void * operator new(std::size_t size, std::align_val_t align)
{
    return allocateAligned(size, align);
}

void * operator new[](std::size_t size, std::align_val_t align)
{
    return allocateAligned(size, align);
}

void * operator new(std::size_t size, std::align_val_t align, const std::nothrow_t &) noexcept
{
    try {
        return allocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}

void * operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t &) noexcept
{
    try {
        return allocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void * p) noexcept
{
    // Every form of new above gets its memory from malloc() or posix_memalign(), and free()
    // accepts both, so all the delete forms can ignore size and alignment.
    std::free(p);
}

void operator delete[](void * p) noexcept
{
    std::free(p);
}

void operator delete(void * p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void * p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void * p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

void operator delete[](void * p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

void operator delete(void * p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void * p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete(void * p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void * p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete(void * p, std::align_val_t, const std::nothrow_t &) noexcept
{
    std::free(p);
}

void operator delete[](void * p, std::align_val_t, const std::nothrow_t &) noexcept
{
    std::free(p);
}

// ---- the C allocator, forwarded to glibc's own ---------------------------------------------
// AddressSanitizer replaces these itself, so they are only counted without it.

#ifndef VORSK_ALLOC_ASAN
extern "C" {
// glibc's own entry points, declared here by hand. The replacements below must forward to these,
// as calling malloc() from within malloc() would recurse without end.
void * __libc_malloc(std::size_t size);
void * __libc_calloc(std::size_t n, std::size_t size);
void * __libc_realloc(void * p, std::size_t size);
void * __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void * p);

void * malloc(std::size_t size)
{
    // Counted before forwarding, so a request that fails counts too. An operator new arrives here
    // through allocate() and is counted this once, as countNew() does nothing in this build.
    count();
    return __libc_malloc(size);
}

void * calloc(std::size_t n, std::size_t size)
{
    count();
    return __libc_calloc(n, size);
}

void * realloc(void * p, std::size_t size)
{
    // Each call counts as one allocation, even when the block is resized in place.
    count();
    return __libc_realloc(p, size);
}

void free(void * p)
{
    // Releases are not counted, so the total never falls; the block goes back to the same glibc
    // heap that supplied it.
    __libc_free(p);
}

void * memalign(std::size_t alignment, std::size_t size)
{
    count();
    return __libc_memalign(alignment, size);
}

void * aligned_alloc(std::size_t alignment, std::size_t size)
{
    count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void ** out, std::size_t alignment, std::size_t size)
{
    // The alignment must be a multiple of the pointer size and a power of two. With 8-byte
    // pointers 24 passes the first test but fails the second, since 24 & 23 is 16. A refused
    // request is not counted.
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0) {
        return 22; // EINVAL
    }
    count();
    // The result is held in a local first, so that the caller's pointer stays unchanged when
    // memory runs out.
    void * p = __libc_memalign(alignment, size);
    if (!p) {
        return 12; // ENOMEM
    }
    *out = p;
    return 0;
}
}
#endif
