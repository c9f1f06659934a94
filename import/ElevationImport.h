// Elevation data (any raster GDAL reads) made into a height matrix: the area, the grid, the
// resampling, the heights and the header's ground size.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/Errors.h"
#include "core/HeightMatrix.h"

namespace dem {

// How source pixels become cells; every one is GDAL's own resampling.
enum class Resampling { Average, Bilinear, Cubic, Nearest };

// Returns "average", "bilinear", "cubic" or "nearest".
const char *ResamplingName(Resampling resampling) noexcept;

// Returns the resampling of that name, or nothing.
std::optional<Resampling> ResamplingNamed(const std::string &name) noexcept;

// How the area to import is given.
enum class AreaKind {
    Whole,  // the whole raster
    Window, // column, row, columns, rows in source pixels
    Bounds, // west, south, east, north in the source's coordinate system
    LonLat, // west, south, east, north in WGS 84 degrees
};

// A failure of the import that is the source's or the request's, not a file system's: a file
// that is no raster, an area outside the source, a height that does not fit.
class ImportError final : public core::Error {
public:
    explicit ImportError(const std::string &reason)
        : core::Error(core::ErrorNumber::InvalidFormat, core::Cause{core::Reason::Detail, {reason}})
    {
    }
};

// What to import and how: the command line's options, checked for their syntax already.
struct ImportRequest {
    std::filesystem::path source;
    AreaKind areaKind = AreaKind::Whole;
    std::array<double, 4> area{};   // as areaKind says
    int columns = core::MatrixSide; // the grid's cells, 1..71 each
    int rows = core::MatrixSide;
    bool keepAspect = false;
    Resampling resampling = Resampling::Average;
    std::optional<std::array<double, 2>> fit; // lowest and highest height of the area, MIN:MAX
    double scale = 1.0;
    double offset = 0.0;
    std::optional<std::int32_t> noDataHeight;
    std::optional<std::int32_t> width; // the header's, overriding the ground size
    std::optional<std::int32_t> length;
};

// The part of the source read, in source pixels (fractions allowed).
struct PixelArea {
    double column = 0.0;
    double row = 0.0;
    double columns = 0.0;
    double rows = 0.0;
};

// The matrix and what the report says of it.
struct ImportResult {
    core::HeightMatrix matrix;
    std::string driver;   // GDAL's short name, "GTiff"
    std::string dataType; // "Int16", "Float32"
    int sourceColumns = 0;
    int sourceRows = 0;
    PixelArea area;
    int filledColumns = 0; // the cells the area fills; less than the grid with keepAspect
    int filledRows = 0;
    double lowestValue = 0.0; // of the resampled cells that hold data
    double highestValue = 0.0;
    std::int32_t lowestHeight = 0; // of the grid's cells, no-data cells included
    std::int32_t highestHeight = 0;
    int noDataCells = 0;
    bool georeferenced = false; // the ground size below is known
    double groundWidth = 0.0;   // metres, east-west, of the area
    double groundLength = 0.0;  // metres, north-south
};

// Reads the request's area of the source's first band and makes the matrix: LastColumn and
// LastRow from the grid, Width and Length from the ground size of what the grid covers (or the
// request's, default 2000), cells outside the grid 0, cells of the grid that keepAspect leaves
// at the lowest height. Throws core::FileError when the source cannot be opened (a pipe or a
// device is refused, never waited on); ImportError when it is no raster GDAL reads, the area
// reaches outside it or is empty, the coordinates cannot be transformed, every cell is no-data
// with no height given for them, or a height does not fit 32 bits; core::OverflowError never
// escapes (it is worded as an ImportError naming the cell).
ImportResult ImportElevation(const ImportRequest &request);

// The ground size of a geographic area on the WGS 84 ellipsoid: the east-west size along the
// parallel through the area's centre, the north-south size along its meridian. Degrees in,
// metres out.
std::array<double, 2> GeographicGroundSize(double west, double south, double east, double north) noexcept;

} // namespace dem
