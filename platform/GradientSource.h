// Where a conversion's gradient comes from: a file the user named, or the program folder's.
#pragma once

#include <filesystem>
#include <string>

#include "core/GradientTable.h"

namespace platform {

// The gradient a program converts maps with: the file named by --gradient, or gradient.pix in
// the program folder when none is named. The one rule about the name: an empty one names no file
// and is refused where it is typed, as a usage error (cmdline::AddGradientOption's check), so an empty
// name here only ever means that none was given.
class GradientSource final {
public:
    // The program folder's gradient.pix.
    GradientSource() = default;
    // named: the file as the user typed it; empty: none was named.
    explicit GradientSource(std::string named);
    // The gradient.pix of programFolder, a program folder found otherwise (the window's toolkit's).
    static GradientSource ofFolder(const std::filesystem::path &programFolder);

    // Whether the user named the file.
    bool isNamed() const noexcept { return !m_named.empty(); }

    // Returns the file: the named one as typed, or gradient.pix in the program folder (the folder
    // found at the first call and kept, as a viewer that reads the gradient again on every change
    // asks often).
    const std::filesystem::path &file() const;

    // Loads the gradient as the window does: the program folder's gradient.pix is created empty
    // when missing, while a named file must exist (nothing is created at that path). The program
    // folder itself is made first (platform::MakeProgramFolder). Throws core::FileError when the
    // file cannot be opened or read, or the program folder cannot be made ("Cannot create
    // <folder>: Not a directory").
    core::GradientTable load() const;

private:
    std::string m_named;
    std::filesystem::path m_folder;       // the program folder when given, else empty
    mutable std::filesystem::path m_file; // empty until file() first runs
};

} // namespace platform
