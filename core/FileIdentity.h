// What makes two names one file, and the rule every writer follows: an output is never a file
// the same call reads (a map, a matrix, the gradient in use), however it is named.
#pragma once

#include <compare>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "core/Errors.h"

namespace core {

// What makes two names one file. An existing file is its device and file number (the volume
// and file index where the system names them so), so a hard link, a symbolic link and "./x" all
// name the same one; a file not yet there is its canonical path (symbolic links of its folders
// resolved, "." and ".." gone; a link to nothing yet stands for the file it points to, which a
// write through it makes).
struct FileIdentity {
    bool exists = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    std::filesystem::path canonicalPath; // when it does not exist

    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 takes the defaulted <=>'s 0 for a null pointer.
    auto operator<=>(const FileIdentity &) const = default;
};

// Returns the identity of the file at path; never throws for a path that cannot be resolved
// (it then stands for its absolute, normalised self).
FileIdentity IdentityOf(const std::filesystem::path &path);

// IdentityOf for many paths, as for every output of a large batch: the canonical form of each
// folder is worked out once.
class FileIdentities final {
public:
    // Returns IdentityOf(path).
    FileIdentity operator()(const std::filesystem::path &path);

private:
    std::map<std::filesystem::path, std::filesystem::path> m_canonicalFolders;
};

// What the window's and the viewer's inputs are, as a refusal names them (ReadFile::role); those
// programs translate them.
inline constexpr const char *GradientInUseRole = HW_TRANSLATABLE("ErrorReason", "the gradient in use");
inline constexpr const char *MapOpenedRole = HW_TRANSLATABLE("ErrorReason", "the map opened");
inline constexpr const char *FileShownRole = HW_TRANSLATABLE("ErrorReason", "the file shown");

// A file a call reads, and how a refusal names it: "the map itself", "the gradient in use".
struct ReadFile {
    std::filesystem::path path;
    std::string role;
};

// Returns the first of inputs that output is, compared by identity (so no link, hard link or
// "./" form slips through), or nothing. An input with an empty path is skipped.
std::optional<ReadFile> InputAt(const std::filesystem::path &output, std::span<const ReadFile> inputs);

// An output refused because it is a file the call reads. what() reads
// "Cannot write <output>: it is <role>; choose another output".
class OutputIsInputError final : public Error {
public:
    OutputIsInputError(const std::filesystem::path &output, std::string role);

    // What it is: "the map shown", "the gradient in use".
    const std::string &role() const noexcept { return m_role; }

private:
    std::string m_role;
};

// Throws OutputIsInputError when output is one of inputs (see InputAt). Meant to run before
// anything is written.
void RefuseOutputOverInput(const std::filesystem::path &output, std::span<const ReadFile> inputs);

namespace detail {
// The system's form of a file's identity: the identity of the existing file at path (links
// followed), or nothing when there is none.
std::optional<FileIdentity> existingIdentity(const std::filesystem::path &path);
// Whether path itself (not what it points to) is a symbolic link.
bool isSymbolicLink(const std::filesystem::path &path);
} // namespace detail

} // namespace core
