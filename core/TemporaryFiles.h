// What the POSIX and the Windows form of core/FileAccess.h share: the names of the temporary
// files that whole-file writes make beside their target, and the walk along symbolic links to
// the file a write replaces.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace core::detail {

// ".<name>.hwnew~XXXXXX" with six random letters and digits, beside target in its folder.
std::filesystem::path temporaryName(const std::filesystem::path &target);

// Whether a folder entry's name (its last part only) is one temporaryName() makes.
bool isTemporaryName(const std::filesystem::path &name);

// True the first time this process asks about folder (by its absolute, normal form), false after:
// the leftovers of killed writers are looked for once per folder, not at every write (a scan per
// write would cost a batch of thousands of outputs a folder listing each). False, too, when the
// folder's absolute form cannot be made. Safe to call from several threads.
bool firstWriteInto(const std::filesystem::path &folder);

// Reads the symbolic link at a path: its text, or std::nullopt when the path is no link (or names
// nothing yet). Throws FileError naming the written path when it cannot tell.
using LinkReader = std::function<std::optional<std::filesystem::path>(const std::filesystem::path &)>;

// The end of the chain of symbolic links that starts at path (path itself when it is no link):
// the file a whole-file write replaces, so that the link stays a link. A relative link is read
// from its own folder. More than 40 hops, the Linux kernel's own limit, is FileError ELOOP.
std::filesystem::path followLinks(const std::filesystem::path &path, const LinkReader &readLink);

} // namespace core::detail
