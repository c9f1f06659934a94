// The program folder: where the programs read gradient.pix and write their matrices.
#pragma once

#include <QString>

#include <filesystem>
#include <functional>

namespace platform {

// The name of the per-user folder below the data location that stands in for a program folder
// the user cannot write.
inline constexpr const char *UserFolderName = "hillwright";

// The file an install (cmake --install, and so the Debian package) lays beside the programs: a
// folder holding it is an installed copy, whose programs never write into their own folder.
inline constexpr const char *InstalledMarkerName = "installed-copy";

// Returns the folder of the running executable, without a trailing separator. Throws nothing.
QString ExecutableFolder();

// Returns the user's data folder for Hillwright: the generic data location (XDG_DATA_HOME, else
// ~/.local/share) followed by "/hillwright". A relative XDG_DATA_HOME is ignored, as the XDG base
// directory rules say, so the folder never depends on the working folder; with HOME unset (root
// run by a service) the home is the user's passwd entry's. It is not created here. Throws
// core::Error naming HOME when there is no usable home (none, relative, or the root "/"): the
// data folder is never the file system's root.
QString UserDataFolder();

// Returns whether a file can be created in folder, found by creating and removing a probe file
// there (the access rights alone mislead for root and for read-only mounts). Throws nothing.
bool FolderIsWritable(const QString &folder);

// Makes dataFolder ready to stand in for executableFolder: creates it when missing and copies the
// executable folder's gradient.pix into it when it holds none yet; an existing copy is never
// replaced, so a user's own gradient survives upgrades. Returns whether the folder exists now.
// A gradient that cannot be copied is left out silently: reading it later reports the reason.
// Throws nothing.
bool PrepareUserFolder(const QString &executableFolder, const QString &dataFolder);

// Returns whether executableFolder is an installed copy: it holds the InstalledMarkerName file.
// Throws nothing.
bool IsInstalledCopy(const QString &executableFolder);

// The program folder for an executable in executableFolder: that folder itself whenever it is
// not an installed copy and a file can be created in it (a build tree, a copy unpacked where the
// user may write); otherwise dataFolder, made ready by PrepareUserFolder. So root running an
// installed copy writes into root's own data folder, never into the installed files. Returns the
// folder chosen, without a trailing separator. A dataFolder that cannot be created is not
// reported here: MakeProgramFolder reports it, naming the folder and the reason.
// Throws nothing.
QString ResolveProgramFolder(const QString &executableFolder, const QString &dataFolder);

// Makes sure folder, the program folder in use or another folder a program writes into (the
// viewer's recovery folder), is a folder: creates it and the folders above it when missing. Throws
// core::FileError naming folder ("Cannot create <folder>: <reason>", the system's reason: "Not a
// directory" when a file holds its name or a name above it, "Permission denied"...), so a data
// folder that cannot be made is reported as such before any file in it is read:
// GradientSource::load calls it for the program folder's gradient (the window's, the converter's
// and the viewer's), the viewer's reader for a file it shows from there (temp.mtx),
// viewer::SculptRecovery before each copy it writes. Throws nothing else but std::bad_alloc.
void MakeProgramFolder(const QString &folder);

// Returns ResolveProgramFolder(ExecutableFolder(), UserDataFolder()): the one folder the
// window, the converter and the viewer name their files from. The data folder is asked for only
// when the executable's folder will not do; throws core::Error as UserDataFolder then.
QString ProgramFolder();

namespace detail {
// UserDataFolder on POSIX from its inputs: XDG_DATA_HOME's and HOME's values, and the passwd
// entry's home (asked for only when HOME is empty). Throws as UserDataFolder.
QString UserDataFolderFrom(const QString &xdgDataHome, const QString &home, const std::function<QString()> &passwdHome);

// The home folder of the running user's passwd entry (getpwuid_r), or an empty text.
QString PasswdHome();

// The system's form: the file of the running executable, or an empty path when the system does
// not say. Throws nothing but std::bad_alloc.
std::filesystem::path RunningExecutable();
} // namespace detail

} // namespace platform
