// A fresh temporary folder per test, removed with everything in it afterwards.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "tests/support/FileBytes.h"

namespace coretest {

class TempFolder final {
public:
    TempFolder()
    {
        // One counter serves all instances in the process and the process id separates test
        // programs running at once: process 4711 gets hw-core-4711-0, then hw-core-4711-1.
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("hw-core-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears what an earlier process with the same id may have left behind.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    // A copy would delete the same folder a second time, perhaps while the other object still uses
    // it.
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    ~TempFolder()
    {
        std::error_code ignored;
        // A test may have taken write permission from the folder, which would stop its contents
        // from being removed. The error code keeps the destructor from throwing.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path operator/(const std::string &name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

using testsupport::readBytes;
using testsupport::writeBytes;

} // namespace coretest
