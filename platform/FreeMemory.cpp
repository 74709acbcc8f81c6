#include "platform/FreeMemory.h"

#include <cstdlib> // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__) || defined(_WIN32)
#include <malloc.h>
#endif

namespace platform {

void ReturnFreeMemory()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#elif defined(_WIN32)
    ::_heapmin(); // the C runtime's heap gives its free pages back
#endif
}

} // namespace platform
