/*
 * Asks the kernel to back a buffer with huge pages, advising only the whole 4096-byte pages inside
 * it, where MADV_HUGEPAGE is defined.
 */
#include "common/waveform/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace waveform {

void adviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kPage = 4096;
    // Rounds the start up and the end down to page boundaries: data at 0x1010 with 0x3000 bytes
    // advises 0x2000 to 0x4000.
    std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kPage - 1);
    // A buffer holding no whole page gives no call.
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace waveform
