// Elevation data (any raster GDAL reads) made into a height matrix: the area, the grid, the
// resampling, the heights and the header's ground size.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/HeightMatrix.h"

namespace dem {

// How source pixels become cells; every one is GDAL's warper's, no-data-aware.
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
// that is no raster, an area outside the source, a height that does not fit. Of several sources,
// the one it concerns, when it is one's. code and arguments say the same as the reason, as data:
// the viewer words them in its own language from the import's --json answer (code "import" with
// the reason as its one argument where no code of its own is given).
class ImportError final : public core::Error {
public:
    explicit ImportError(const std::string &reason) : ImportError("import", {reason}, reason) {}
    ImportError(const std::string &reason, std::filesystem::path source)
        : ImportError("import", {reason}, reason, std::move(source))
    {
    }
    ImportError(std::string code, std::vector<std::string> arguments, const std::string &reason,
        std::filesystem::path source = {})
        : core::Error(core::ErrorNumber::InvalidFormat, core::Cause{core::Reason::Detail, {reason}}),
          m_code(std::move(code)),
          m_arguments(std::move(arguments)),
          m_source(std::move(source))
    {
    }

    const std::string &code() const noexcept { return m_code; }
    const std::vector<std::string> &arguments() const noexcept { return m_arguments; }
    // The source it concerns, or empty when it is the whole request's.
    const std::filesystem::path &source() const noexcept { return m_source; }

private:
    std::string m_code;
    std::vector<std::string> m_arguments;
    std::filesystem::path m_source;
};

// What to import and how: the command line's options, checked for their syntax already.
struct ImportRequest {
    std::vector<std::filesystem::path> sources; // one raster, or several made one mosaic
    AreaKind areaKind = AreaKind::Whole;
    std::array<double, 4> area{};   // as areaKind says
    int columns = core::MatrixSide; // the grid's cells, 1..71 each
    int rows = core::MatrixSide;
    int tileColumns = 1; // the area cut into so many matrices of columns x rows, neighbours
    int tileRows = 1;    // sharing their edge's cells (ImportTiles)
    bool keepAspect = false;
    bool clip = false;                        // an area past the source's edges is cut to them
    std::optional<Resampling> resampling;     // nothing: as the area's pixels against its cells
    std::optional<std::array<double, 2>> fit; // lowest and highest height of the area, MIN:MAX
    std::optional<double> scale;              // either given: the band's unit is not converted
    std::optional<double> offset;
    std::optional<std::int32_t> noDataHeight;
    bool interpolateNoData = false;    // no-data cells filled from the cells around them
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
    std::string driver;    // GDAL's short name, "GTiff" (of the first source)
    std::string dataType;  // "Int16", "Float32"
    int sourceColumns = 0; // of the mosaic, with several sources
    int sourceRows = 0;
    PixelArea area;
    std::array<double, 4> clipped{};             // pixels cut off the area: west, east, north, south
    Resampling resampling = Resampling::Average; // the one taken
    std::string unit;                            // the band's, as GDAL names it; empty when none
    double metresPerUnit = 1.0;                  // the conversion applied: 0.3048 for feet
    int filledColumns = 0;                       // the cells the area fills; less than the grid with keepAspect
    int filledRows = 0;
    double lowestValue = 0.0; // of the resampled cells that hold data
    double highestValue = 0.0;
    std::int32_t lowestHeight = 0; // of the grid's cells, no-data cells included
    std::int32_t highestHeight = 0;
    int noDataCells = 0;
    int tileColumn = 0; // of the tiles, from the top-left
    int tileRow = 0;
    bool interpolated = false;     // no-data cells filled from around them, not at noDataHeight
    std::int32_t noDataHeight = 0; // the height no-data cells got, unless interpolated
    int highestColumn = 0;         // the highest cell of data
    int highestRow = 0;
    std::optional<std::array<double, 2>> highestLonLat; // its centre in WGS 84 degrees
    bool georeferenced = false;                         // the ground size below is known
    double groundWidth = 0.0;                           // metres, east-west, of the area
    double groundLength = 0.0;                          // metres, north-south
};

// Warps the request's area of the sources' first band (several sources: their mosaic) into the
// grid, north up, with the sources' no-data as a mask, and makes the matrix: LastColumn and
// LastRow from the grid, Width and Length from the ground size of what the grid covers (or the
// request's, default 2000), cells outside the grid 0, cells of the grid that keepAspect leaves
// at the lowest height. Throws core::FileError when a source cannot be opened (a pipe or a
// device is refused, never waited on); ImportError when it is no raster GDAL reads, the sources'
// coordinate systems differ, the area reaches outside the source (unless clip) or is empty, the
// coordinates cannot be transformed or are no longitudes and latitudes, every cell is no-data
// with no height given for them, or a height does not fit 32 bits; core::OverflowError never
// escapes (it is worded as an ImportError naming the cell).
ImportResult ImportElevation(const ImportRequest &request);

// The area cut into request.tileColumns x request.tileRows matrices of request.columns x rows
// cells, row by row from the top-left: neighbours share the cells of their common edge (column
// LastColumn of one is column 0 of its east neighbour), each header is its own tile's ground
// size, and all share one range of heights (the reports' lowest and highest, --fit's range, the
// no-data height), so that they join. keepAspect does not apply. Throws as ImportElevation.
std::vector<ImportResult> ImportTiles(const ImportRequest &request);

// The box of WGS 84 degrees (west, south, east, north) of width x length metres on the ground
// centred on the point, by the ground size's rule.
std::array<double, 4> LonLatAround(double longitude, double latitude, double width, double length) noexcept;
// The most source pixels one import reads, counted on the overview read (a source's
// full-resolution pixels when it has none): a thousand million, so a 30,000 x 30,000 model (or
// one four times as wide with overviews) still imports, in seconds, and a file that declares
// more (a sparse one, nearly empty) is refused before anything is read.
inline constexpr double MaxSourcePixels = 1e9;

// Throws ImportError when an area whose read takes sourcePixels source pixels is beyond
// MaxSourcePixels, naming the figure and the --window and --bounds way out.
void RequireReadableArea(double sourcePixels);

// The ground size of a geographic area on the WGS 84 ellipsoid: the east-west size along the
// parallel through the area's centre, the north-south size along its meridian. Degrees in,
// metres out.
std::array<double, 2> GeographicGroundSize(double west, double south, double east, double north) noexcept;

} // namespace dem
