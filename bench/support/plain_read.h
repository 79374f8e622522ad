#pragma once
// The baseline the load benchmarks compare against: the whole file into one buffer with
// large reads, nothing else.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/parallel/large_array.h"

namespace benchsupport {

// Reads the file whole; returns the bytes read.
inline std::size_t plainRead(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return 0;
    off_t size = ::lseek(fd, 0, SEEK_END);
    // One buffer, made as the record's arrays are, filled by this thread.
    auto buf = parallel::makeLarge<char>(std::size_t(size));
    std::size_t done = 0;
    while (done < std::size_t(size)) {
        ssize_t n = ::pread(fd, buf.data() + done, std::size_t(size) - done, off_t(done));
        if (n <= 0) break;
        done += std::size_t(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buf.data());
    return done;
}

}  // namespace benchsupport
