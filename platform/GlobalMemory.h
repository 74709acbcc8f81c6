#pragma once

#include <cstddef>
#include <cstdlib>
#include <malloc.h>

namespace platform {

// A global memory block: a pointer from malloc, handed over by a plug-in.
using GlobalHandle = void*;

inline void* GlobalLock(GlobalHandle handle)
{
    return handle;
}
inline bool GlobalUnlock(GlobalHandle)
{
    return true;
}
inline void GlobalFree(GlobalHandle handle)
{
    std::free(handle);
}

// Bytes usable in the block (at least what was asked for); 0 for null. Lets
// the host check a block against the header that describes it.
inline size_t GlobalSize(GlobalHandle handle)
{
    return handle ? malloc_usable_size(handle) : 0;
}

} // namespace platform
