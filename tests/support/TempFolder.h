// A fresh temporary folder per test, removed with everything in it afterwards, and a cap on
// the size of the files a test may write.
#pragma once

#include <atomic>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <unistd.h>
#ifndef _WIN32 // Windows has no file-size limit: FileSizeLimit is a POSIX test tool
#include <sys/resource.h>
#endif

namespace testsupport {

class TempFolder final {
public:
    TempFolder()
    {
        // The process number alone is not enough where numbers come round again soon (Wine): a
        // random part keeps a folder some earlier run could not remove out of the way.
        static std::atomic<int> counter{0};
        static const unsigned salt = std::random_device{}();
        m_path = std::filesystem::temp_directory_path() /
            ("hw-test-" + std::to_string(::getpid()) + "-" + std::to_string(salt % 100000) + "-" +
                std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    ~TempFolder()
    {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
        if (fs::remove_all(m_path, ignored) != static_cast<std::uintmax_t>(-1))
            return;
        // A file a test made read-only: Windows deletes none, so everything is made writable first.
        std::error_code walking;
        for (fs::recursive_directory_iterator entry(m_path, walking), end; !walking && entry != end;
             entry.increment(walking))
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_path, ignored);
    }

    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path operator/(const std::string &name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

#ifndef _WIN32
// Limits the size of files this process may write for as long as it lives, with SIGXFSZ
// ignored so that a write past the limit fails with EFBIG instead of ending the process.
class FileSizeLimit final {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // Whether the limit is in force.
    bool active() const noexcept { return m_active; }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
    bool m_active = false;
};
#endif

} // namespace testsupport
