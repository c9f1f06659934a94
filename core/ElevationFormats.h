// The elevation formats Hillwright reads: one table that decides the GDAL drivers the importer
// registers (only these), the viewer's file filter, and the list that hillwright-import
// --list-formats prints for the docs and the Windows build. GDAL-free, so the viewer includes it
// without linking GDAL.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dem {

// Each format: X(driver, name, extensions). The driver is GDAL's short name, whose registration
// function is GDALRegister_<driver>; the extensions (lower case, space-separated, each with its
// dot) are those the viewer reads as elevation data. Left out on purpose: netCDF and HDF, whose
// libraries open files (and URLs) themselves, past the importer's guard over file access; WMS,
// WCS and every other driver that fetches over the network; MEM, which reads process memory.
#define HILLWRIGHT_ELEVATION_FORMATS(X)                                                                                \
    X(GTiff, "GeoTIFF", ".tif .tiff")                                                                                  \
    X(SRTMHGT, "SRTM HGT tile, also zipped (.hgt.zip)", ".hgt .zip")                                                   \
    X(AAIGrid, "ESRI ASCII grid", ".asc")                                                                              \
    X(EHdr, "ESRI .hdr labelled raw (BIL, FLT)", ".bil .flt")                                                          \
    X(ENVI, "ENVI raw with its .hdr", ".raw")                                                                          \
    X(HFA, "Erdas Imagine", ".img")                                                                                    \
    X(USGSDEM, "USGS ASCII DEM", ".dem")                                                                               \
    X(GSAG, "Golden Software ASCII grid", ".grd")                                                                      \
    X(GSBG, "Golden Software binary grid", ".grd")                                                                     \
    X(GS7BG, "Golden Software 7 binary grid", ".grd")                                                                  \
    X(PNG, "PNG, 16-bit greyscale", ".png")                                                                            \
    X(VRT, "GDAL virtual raster (a mosaic of files in its own folder)", ".vrt")

struct ElevationFormat {
    std::string_view driver;
    std::string_view name;
    std::string_view extensions;
};

#define HILLWRIGHT_FORMAT_ENTRY(driver, name, extensions) ElevationFormat{#driver, name, extensions},
inline constexpr std::array ElevationFormats = {HILLWRIGHT_ELEVATION_FORMATS(HILLWRIGHT_FORMAT_ENTRY)};
#undef HILLWRIGHT_FORMAT_ENTRY

// Whether an extension (with its dot, any case) is one of the table's, excluding those that
// stand for more than elevation data: a .png or .raw is read as a picture or left alone unless
// import options say otherwise.
inline bool IsElevationExtension(std::string_view extension) noexcept
{
    if (extension.size() < 2 || extension.front() != '.')
        return false;
    std::string lower(extension);
    for (char &c : lower)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower == ".png" || lower == ".raw" || lower == ".zip")
        return false;
    for (const ElevationFormat &format : ElevationFormats) {
        std::string_view rest = format.extensions;
        while (!rest.empty()) {
            const std::size_t space = rest.find(' ');
            if (rest.substr(0, space) == lower)
                return true;
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        }
    }
    return false;
}

// The table's extensions as file-dialog patterns, "*.tif *.tiff *.hgt ..." (each once), with the
// zipped SRTM tile as "*.hgt.zip".
inline std::string ElevationFilePatterns()
{
    std::string patterns;
    for (const ElevationFormat &format : ElevationFormats) {
        std::string_view rest = format.extensions;
        while (!rest.empty()) {
            const std::size_t space = rest.find(' ');
            // Appended, not added up: GCC 12's -O3 sees an overlapping copy in "*" + a string.
            std::string pattern = "*";
            pattern += rest.substr(0, space);
            if (pattern == "*.zip")
                pattern = "*.hgt.zip";
            if (pattern != "*.png" && pattern != "*.raw" &&
                (" " + patterns + " ").find(" " + pattern + " ") == std::string::npos)
                patterns += (patterns.empty() ? "" : " ") + pattern;
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        }
    }
    return patterns;
}

} // namespace dem
