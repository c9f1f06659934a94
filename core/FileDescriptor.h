// An owned POSIX file descriptor and positioned reads, for the core's two file formats.
#pragma once

#include <cstddef>
#include <filesystem>
#include <utility>

namespace core::detail {

// Closes fd; returns 0 or the errno of a failed close.
int closeDescriptor(int fd) noexcept;

// Owns one open file descriptor; close() reports the error that the destructor would swallow.
class FileDescriptor final {
public:
    explicit FileDescriptor(int fd = -1) noexcept : m_fd(fd) {}
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    ~FileDescriptor() { reset(); }

    explicit operator bool() const noexcept { return m_fd >= 0; }
    int get() const noexcept { return m_fd; }
    // Closes the descriptor; returns 0 or the errno of a failed close.
    int close() noexcept
    {
        return closeDescriptor(std::exchange(m_fd, -1));
    }

private:
    void reset() noexcept
    {
        if (m_fd >= 0)
            closeDescriptor(std::exchange(m_fd, -1));
    }
    int m_fd;
};

// Reads up to size bytes from offset 0 on; fewer only at the end of the file.
std::size_t readAtMost(const FileDescriptor &file, const std::filesystem::path &path, unsigned char *out,
                       std::size_t size);

} // namespace core::detail
