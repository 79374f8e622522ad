/*
 * Passes a huge-page hint for a byte range to the kernel through madvise, only where the platform
 * defines MADV_HUGEPAGE.
 */
#include "platform/parallel/large_array.h"

#include <sys/mman.h>

#include <cstdint>

namespace parallel {

void adviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kPage = 4096;
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    // Rounds the start up and the end down to whole pages: at 0x1010 with 0x3000 bytes, only
    // 0x2000..0x4000 is advised.
    const std::uintptr_t begin = (at + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (at + bytes) & ~(kPage - 1);
    // A range that covers no whole page is skipped.
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace parallel
