#pragma once

// Memory for whole pictures. A block of many megabytes is aligned to 2 MiB
// and asked to be backed by huge pages, so that filling it costs a few dozen
// page faults instead of tens of thousands. The block is freed with free(),
// so it can be handed across the plug-in interface like any malloc block.
// Header-only, beside the plug-in interface: the plug-ins and the host both
// allocate their picture blocks with it.

#include <cstddef>
#include <cstdlib>
#include <sys/mman.h>

namespace spi {

inline void* AllocateLargeBlock(std::size_t size)
{
    constexpr std::size_t HugePage = std::size_t(2) << 20;
    if (size < 4 * HugePage)
        return std::malloc(size);
    const std::size_t rounded = (size + HugePage - 1) & ~(HugePage - 1);
    void* block = nullptr;
    if (posix_memalign(&block, HugePage, rounded) != 0)
        return nullptr;
    ::madvise(block, rounded, MADV_HUGEPAGE); // a hint: failure only costs speed
    return block;
}

} // namespace spi
