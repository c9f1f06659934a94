// Helpers shared by the fuzz targets: reporting a broken property, and a private work folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fuzz {

// Reports a property that does not hold and stops, so that libFuzzer saves the input.
[[noreturn]] inline void fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "fuzz property broken: %s: %s\n", what, detail.c_str());
    std::abort();
}

inline std::filesystem::path &workFolderStorage()
{
    static std::filesystem::path folder;
    return folder;
}

// The folder this process writes its temporary files into.
inline const std::filesystem::path &workFolder()
{
    return workFolderStorage();
}

// Creates the process's work folder below the temporary folder; it is removed at exit.
inline void makeWorkFolder(const std::string &target)
{
    workFolderStorage() =
        std::filesystem::temp_directory_path() / ("hw-fuzz-" + target + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(workFolderStorage());
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(workFolderStorage(), ignored);
    });
}

inline void writeFile(const std::filesystem::path &path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        fail("cannot write a work file", path.string());
}

inline std::vector<std::uint8_t> readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace fuzz
