// Helpers shared by the fuzz targets: reporting a broken property, and a private work folder.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fuzz {

// Reports a property that does not hold and stops, so that libFuzzer saves the input.
[[noreturn]] inline void Fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "fuzz property broken: %s: %s\n", what, detail.c_str());
    std::abort();
}

namespace detail {

inline std::filesystem::path &workFolderStorage()
{
    static std::filesystem::path folder;
    return folder;
}

// The folder work folders go into: one in memory (/dev/shm) where the system has it, so that a
// file written per input costs no disk flush on close and a sync costs nothing; the temporary
// folder otherwise.
inline std::filesystem::path workFolderParent()
{
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK | X_OK) == 0)
        return memory;
    return std::filesystem::temp_directory_path();
}

} // namespace detail

// The folder this process writes its temporary files into.
inline const std::filesystem::path &WorkFolder()
{
    return detail::workFolderStorage();
}

// Creates the process's work folder; it is removed at exit.
inline void MakeWorkFolder(const std::string &target)
{
    detail::workFolderStorage() = detail::workFolderParent() / ("hw-fuzz-" + target + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(detail::workFolderStorage());
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(detail::workFolderStorage(), ignored);
    });
}

inline void WriteFile(const std::filesystem::path &path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        Fail("cannot write a work file", path.string());
}

// The whole file in one read (a byte-by-byte stream read is most of a small target's time).
inline std::vector<std::uint8_t> ReadFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

// The first gradient index of each colour, found by sorting: an oracle that shares nothing with
// the core's hashed lookup and costs a binary search, where a linear search costs 256 compares.
class FirstIndex final {
public:
    explicit FirstIndex(const std::array<std::int32_t, 256> &entries)
    {
        for (int k = 0; k < 256; ++k)
            m_pairs[static_cast<std::size_t>(k)] = {entries[static_cast<std::size_t>(k)], k};
        std::sort(m_pairs.begin(), m_pairs.end());
    }
    // The lowest index holding colour, or -1.
    int operator()(std::int32_t colour) const
    {
        const auto at = std::lower_bound(m_pairs.begin(), m_pairs.end(), std::pair<std::int32_t, int>(colour, -1));
        return at != m_pairs.end() && at->first == colour ? at->second : -1;
    }

private:
    std::array<std::pair<std::int32_t, int>, 256> m_pairs{};
};

} // namespace fuzz
