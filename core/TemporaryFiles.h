// The names of the temporary files that whole-file writes make beside their target, shared by
// the POSIX and the Windows form of core/FileAccess.h.
#pragma once

#include <filesystem>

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

} // namespace core::detail
