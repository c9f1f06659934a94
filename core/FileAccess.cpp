// File access for every reader and writer of the program: the parts every system shares. The
// system's own calls live in FileAccessPosix.cpp and FileAccessWindows.cpp.
#include "core/FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <string_view>
#include <thread>
#include <unistd.h>

#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/TemporaryFiles.h"

namespace fs = std::filesystem;

namespace core {

FileChangedError::FileChangedError(const fs::path &path)
    : Error(ErrorNumber::FileAccess, Reason::ChangedWhileRead, ErrorDetails{FileAction::Named, path, 0, {}, {}})
{
}

FileDescriptor OpenRegularFileForReading(const fs::path &path)
{
    return OpenRegularFile(path, O_RDONLY, FileAction::OpenForReading);
}

FileState FileStateOf(const fs::path &path)
{
    return StateOfOpenFile(OpenRegularFileForReading(path), path);
}

WholeFile ReadFileWhole(const fs::path &path, std::size_t maxBytes)
{
    const FileDescriptor file = OpenRegularFileForReading(path);
    WholeFile whole;
    whole.state = StateOfOpenFile(file, path);
    if (whole.state.size > maxBytes)
        throw FileError(path, FileAction::Read, EFBIG);
    const auto size = static_cast<std::size_t>(whole.state.size);
    // One byte more than the file claims: a file that grew meanwhile fills it.
    whole.bytes.resize(size + 1);
    const std::size_t got = ReadFromStart(file, path, whole.bytes.data(), whole.bytes.size());
    if (got != size || !(StateOfOpenFile(file, path) == whole.state))
        throw FileChangedError(path);
    whole.bytes.pop_back();
    return whole;
}

namespace detail {

namespace {

// What marks a temporary file of this writer: ".<name>" + TemporaryMark + six random letters.
constexpr std::string_view TemporaryMark = ".hwnew~";
constexpr std::size_t RandomLetters = 6;

bool isLetterOrDigit(fs::path::value_type c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

fs::path temporaryName(const fs::path &target)
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random([] {
        std::random_device device;
        const auto thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
        return (std::uint64_t{device()} << 32) ^ device() ^ thread ^ static_cast<std::uint64_t>(::getpid());
    }());
    // Built on the native strings, so a name no narrow code page can spell stays whole.
    fs::path name(".");
    name += target.filename();
    name += fs::path(TemporaryMark);
    fs::path::string_type letters;
    for (std::size_t i = 0; i < RandomLetters; ++i)
        letters += static_cast<fs::path::value_type>(Letters[random() % (sizeof Letters - 1)]);
    name += letters;
    return target.parent_path() / name;
}

bool isTemporaryName(const fs::path &entry)
{
    const fs::path::string_type &name = entry.native();
    if (name.size() < 2 + TemporaryMark.size() + RandomLetters || name.front() != '.')
        return false;
    const auto mark = name.begin() + static_cast<std::ptrdiff_t>(name.size() - RandomLetters - TemporaryMark.size());
    return std::equal(TemporaryMark.begin(), TemporaryMark.end(), mark) &&
        std::all_of(name.end() - static_cast<std::ptrdiff_t>(RandomLetters), name.end(), isLetterOrDigit);
}

bool firstWriteInto(const fs::path &folder)
{
    static std::mutex mutex;
    static std::set<fs::path> seen;
    std::error_code error;
    const fs::path key = fs::absolute(folder, error).lexically_normal();
    const std::lock_guard lock(mutex);
    return !error && seen.insert(key).second;
}

fs::path followLinks(const fs::path &path, const LinkReader &readLink)
{
    constexpr int MaxLinkHops = 40; // as the kernel's own limit on following symbolic links
    fs::path target = path;
    for (int hop = 0;; ++hop) {
        const std::optional<fs::path> next = readLink(target);
        if (!next)
            return target;
        if (hop == MaxLinkHops)
            throw FileError(path, FileAction::OpenForWriting, ELOOP);
        target = next->is_absolute() ? *next : target.parent_path() / *next;
    }
}

} // namespace detail

} // namespace core
