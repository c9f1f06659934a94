// A VRT read as text and checked whole before GDAL opens it: every file it leads GDAL to must be a
// plain path to a regular file in the VRT's own folder or below it, links resolved.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dem {

// The longest VRT read, and the most sources it may name: a mosaic of a few thousand tiles fits.
inline constexpr std::size_t MaxVrtBytes = 8u << 20;
inline constexpr std::size_t MaxVrtSources = 10000;

// Whether the first bytes of a file make it a VRT, as GDAL's VRT driver would take it.
bool LooksLikeVrt(std::string_view header) noexcept;

// The VRT as GDAL is to open it: its text with every source rewritten to the resolved absolute
// path (relativeToVRT off), and those paths.
struct CheckedVrt {
    std::string xml;
    std::vector<std::filesystem::path> sources;
};

// Checks the text of a VRT kept in folder (canonical): its every SourceFilename and
// SourceDataset (in bands, overviews, mask bands, pansharpening and warping options, inline
// datasets) names a regular file in folder or below it, links resolved; no raw band
// (VRTRawRasterBand) reads a file's bytes; no pixel function runs code; no source names the
// network, a virtual file system (/vsi...), a driver's syntax (MEM:::, vrt://) or an inline
// dataset. Throws ImportError whose reason names the first thing refused and, for sources
// outside the folder, says how to import those files themselves.
CheckedVrt CheckVrt(std::string_view text, const std::filesystem::path &folder);

} // namespace dem
