// Saving a file in place as paint programs do (POSIX): truncated, then written in pieces, so that
// a reader in between meets a part of the new content.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace testsupport {

// Writes bytes over the file at path in place: truncated, then written in eight pieces with pause
// between them and midway after the fourth. Returns whether the file opened and took every byte.
inline bool SaveInPlace(const std::filesystem::path &path, const std::vector<unsigned char> &bytes,
    std::chrono::microseconds pause = std::chrono::microseconds(50),
    std::chrono::microseconds midway = std::chrono::microseconds(0))
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = true;
    const std::size_t piece = bytes.size() / 8 + 1;
    for (std::size_t at = 0, count = 0; at < bytes.size() && written; at += piece, ++count) {
        const std::size_t size = std::min(piece, bytes.size() - at);
        written = ::write(fd, bytes.data() + at, size) == static_cast<ssize_t>(size);
        std::this_thread::sleep_for(count == 3 ? pause + midway : pause);
    }
    return ::close(fd) == 0 && written;
}

} // namespace testsupport
