// The names of the temporary files that whole-file writes make beside their target, shared by
// the POSIX and the Windows form of core/FileAccess.h.
#pragma once

#include <filesystem>

namespace core::detail {

// ".<name>.hwnew~XXXXXX" with six random letters and digits, beside target in its folder.
std::filesystem::path temporaryName(const std::filesystem::path &target);

// Whether a folder entry's name (its last part only) is one temporaryName() makes.
bool isTemporaryName(const std::filesystem::path &name);

} // namespace core::detail
