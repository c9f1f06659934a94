// What GDAL may read while a source is imported: the guard over its file access. Any file the
// import opens may come from a stranger, so GDAL reads regular files in the source's own folder
// (or below it) and nothing else: no network, no pipe or device, no file elsewhere that a VRT,
// a sidecar or a driver's syntax names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dem {

// Puts the guard in place once for the process: GDAL's local file handler wrapped by one that
// judges every path, every network and virtual file system handler but /vsizip/ and /vsimem/
// replaced by one that refuses, GDAL's HTTP fetches refused, PROJ's network off. Throws nothing.
void InstallSourceGuard();

// The stretch of an import: while one lives, the guard lets GDAL read regular files only, and
// only those inside root (a canonical folder) or GDAL's and PROJ's own data folders; it writes
// nothing (several sources: inside any of their folders). The first file refused is kept, and refusal() words it
// ("/a/b.tif.ovr is a VRT ...") for the import to fail with, since GDAL itself often goes on without a file it could
// not open.
class GuardedImport final {
public:
    explicit GuardedImport(std::vector<std::filesystem::path> roots);
    ~GuardedImport();
    GuardedImport(const GuardedImport &) = delete;
    GuardedImport &operator=(const GuardedImport &) = delete;

    // The first refusal since the import began: its code ("not-regular-file", "outside-folder",
    // "nested-vrt", "network", "virtual-file-system"), the file, and the words naming both.
    struct Refusal {
        std::string code;
        std::string file;
        std::string detail; // the kind of entry, the file system's prefix; may be empty
        std::string words;
    };
    std::optional<Refusal> refusal() const;
};

// Whether path lies in folder or below it, both taken as they stand (canonical already).
bool LiesWithin(const std::filesystem::path &path, const std::filesystem::path &folder);

// What a file system entry other than a regular file is: "a FIFO", "a device", "a socket",
// "a folder".
std::string KindOfEntry(unsigned mode);

// The kind of path's entry as stat gives it (st_mode), links followed; nothing when it cannot be
// looked at. On Windows the path's wide name is looked at, so no character of it is lost.
std::optional<unsigned> EntryMode(const std::filesystem::path &path);

} // namespace dem
