/*
 * Wraps glibc's allocation functions and keeps the freed addresses in a fixed array of atomics.
 * The array needs no allocation of its own, which matters because it is used from inside malloc
 * and free. Start resets the count, and only the slots below it are read.
 */
#include "preview/tests/FreeWatch.h"

#include <atomic>
#include <stdlib.h>

namespace {

constexpr unsigned Capacity = 4096;
std::atomic<const void*> logged[Capacity];
std::atomic<unsigned> count { 0 };
std::atomic<bool> watching { false };

unsigned Logged()
{
    // The count goes on rising when the log is full: after 5000 frees it is 5000, but only 4096
    // slots exist.
    return count.load() < Capacity ? count.load() : Capacity;
}

[[maybe_unused]] void Log(const void* pointer)
{
    if (!pointer || !watching.load(std::memory_order_relaxed))
        return;
    const unsigned at = count.fetch_add(1);
    if (at < Capacity)
        logged[at].store(pointer);
}

[[maybe_unused]] void* Forget(void* pointer)
{
    if (pointer && watching.load(std::memory_order_relaxed))
        for (unsigned i = 0, n = Logged(); i < n; ++i)
            if (logged[i].load() == pointer)
                logged[i].store(nullptr);
    return pointer;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
bool freewatch::Available()
{
    return false;
}
#else
bool freewatch::Available()
{
    return true;
}

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t size) noexcept
{
    return Forget(__libc_malloc(size));
}
void* calloc(size_t count, size_t size) noexcept
{
    return Forget(__libc_calloc(count, size));
}
void* realloc(void* old, size_t size) noexcept
{
    void* moved = __libc_realloc(old, size);
    // A block that moved was released inside the C library, past the free below. After a failed
    // realloc the old block is still allocated, so it is not logged.
    if (moved && moved != old)
        Log(old);
    return Forget(moved);
}
void free(void* pointer) noexcept
{
    // Logged before the release: afterwards another thread could be handed the address and strike
    // it too early, leaving a live block in the log.
    Log(pointer);
    __libc_free(pointer);
}
}
#endif

void freewatch::Start()
{
    watching = false;
    count = 0;
    watching = true;
}

bool freewatch::WasFreed(const void* pointer)
{
    for (unsigned i = 0, n = Logged(); i < n; ++i)
        if (logged[i].load() == pointer)
            return true;
    return false;
}
