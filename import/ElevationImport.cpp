// The import of elevation data through GDAL: opening, the area in pixels, GDAL's resampling into
// the grid, the heights and the ground size.
#include "import/ElevationImport.h"

#include <cpl_error.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <sstream>
#include <vector>

#include "core/FileAccess.h"
#include "core/FileNames.h"
#include "core/NumberConversions.h"

namespace dem {

namespace {

// The WGS 84 ellipsoid, axis in metres. Only GeographicGroundSize needs it: a projected source
// brings its own linear unit.
constexpr double WgsSemiMajorAxis = 6378137.0;
constexpr double WgsFlattening = 1.0 / 298.257223563;
// A pixel area may overshoot the source by rounding alone (a transformed corner): so much is not
// "outside".
constexpr double PixelTolerance = 1e-6;
constexpr std::int32_t DefaultSide = 2000; // the window's default width and length texts

// GDAL's handles are plain void pointers, so the closing call lives in the deleter and also runs
// when a later step of the import throws.
struct DatasetCloser {
    void operator()(void *dataset) const noexcept { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<void, DatasetCloser>;

struct ReferenceDestroyer {
    void operator()(void *reference) const noexcept { OSRDestroySpatialReference(reference); }
};
using SpatialReference = std::unique_ptr<void, ReferenceDestroyer>;

// unique_ptr skips its deleter for null, so a transformation that could not be created is simply
// tested for and never destroyed.
struct TransformDestroyer {
    void operator()(void *transform) const noexcept { OCTDestroyCoordinateTransformation(transform); }
};
using Transform = std::unique_ptr<void, TransformDestroyer>;

// GDAL's messages go to the exception that reports the failure, not to stderr.
class QuietErrors final {
public:
    // Handlers form a stack: the push here is undone by the destructor's pop, so the caller's own
    // handler is back in force after the import, whether it returns or throws.
    QuietErrors()
    {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        // Clears what an earlier GDAL call left behind; otherwise lastGdalMessage could blame this
        // import for an old failure.
        CPLErrorReset();
    }
    ~QuietErrors() { CPLPopErrorHandler(); }
    // A copy would pop the handler a second time and take away one that belongs to somebody else.
    QuietErrors(const QuietErrors &) = delete;
    QuietErrors &operator=(const QuietErrors &) = delete;
};

// Copies the text at once, since GDAL keeps it in a buffer that its next error overwrites.
std::string lastGdalMessage()
{
    const char *message = CPLGetLastErrorMsg();
    return message != nullptr ? message : "";
}

// Twelve significant digits without trailing zeros: 2.5 reads "2.5", where std::to_string would
// give "2.500000".
std::string number(double value)
{
    std::ostringstream text;
    text.precision(12);
    text << value;
    return text.str();
}

// Registers GDAL's drivers on the first import only; call_once makes simultaneous first imports
// wait until the registration is complete.
void registerDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

Dataset openSource(const std::filesystem::path &source)
{
    // A pipe, a device or a folder is refused here, before GDAL could wait on it or read it.
    core::OpenRegularFileForReading(source).close();
    registerDrivers();
    // GDAL takes file names in UTF-8 on Windows too.
    Dataset dataset(
        GDALOpenEx(core::PathText(source).c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!dataset) {
        // GDAL's "not recognized" text adds nothing to the wording here, so it is dropped; any
        // other message, such as one about a damaged file, is appended.
        const std::string message = lastGdalMessage();
        throw ImportError(message.empty() || message.find("not recognized") != std::string::npos
                ? "is no raster GDAL reads"
                : "is no raster GDAL reads: " + message);
    }
    // A file can open and still have no band of its own, for instance a container of subdatasets.
    // ImportElevation takes band 1 without checking, so this must hold on return.
    if (GDALGetRasterCount(dataset.get()) < 1)
        throw ImportError("holds no raster band");
    return dataset;
}

// The pixel area of a rectangle in the source's own coordinates.
PixelArea pixelsOfBounds(const std::array<double, 6> &geo, double west, double south, double east, double north)
{
    // geo[2] and geo[4] are the rotation terms. With either set, a column depends on both
    // coordinates, so a rectangle of coordinates is no longer a rectangle of pixels.
    if (geo[2] != 0.0 || geo[4] != 0.0)
        throw ImportError("is rotated against its coordinate system; give the area with --window");
    // Inverts the geotransform: x is geo[0] plus column times geo[1]. With an origin of 500000 and
    // pixels of 10, a west of 500200 is column 20.
    const double left = (west - geo[0]) / geo[1];
    const double right = (east - geo[0]) / geo[1];
    const double top = (north - geo[3]) / geo[5];
    const double bottom = (south - geo[3]) / geo[5];
    // Rows usually run southward (geo[5] negative), which makes top the smaller row; a raster
    // stored from the south up has it the other way round. The minimum and the absolute difference
    // give the same area for both.
    return {std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top)};
}

// The bounds of a WGS 84 rectangle in the source's coordinate system, through OGR.
std::array<double, 4> sourceBoundsOfLonLat(OGRSpatialReferenceH sourceReference, const std::array<double, 4> &lonLat)
{
    if (sourceReference == nullptr)
        throw ImportError("has no coordinate system, so --lonlat cannot place the area; give --window");
    const SpatialReference wgs(OSRNewSpatialReference(nullptr));
    OSRSetWellKnownGeogCS(wgs.get(), "WGS84");
    // Without this, GDAL 3 and later take WGS 84 coordinates as latitude first, while lonLat
    // starts with the west longitude.
    OSRSetAxisMappingStrategy(wgs.get(), OAMS_TRADITIONAL_GIS_ORDER);
    // The source's reference belongs to the dataset, so the axis order is set on a clone and the
    // dataset's own stays as it was.
    const SpatialReference target(OSRClone(sourceReference));
    OSRSetAxisMappingStrategy(target.get(), OAMS_TRADITIONAL_GIS_ORDER);
    const Transform transform(OCTNewCoordinateTransformation(wgs.get(), target.get()));
    // Filled as smallest x, smallest y, largest x, largest y, which is the west, south, east,
    // north order pixelsOfBounds takes. The 21 is the number of extra points along each edge: a
    // straight edge in degrees may bulge in the projection, and corners alone would miss that.
    std::array<double, 4> bounds{};
    if (!transform ||
        !OCTTransformBounds(transform.get(), lonLat[0], lonLat[1], lonLat[2], lonLat[3], &bounds[0], &bounds[1],
            &bounds[2], &bounds[3], 21))
        throw ImportError("cannot transform the --lonlat area into its coordinate system: " + lastGdalMessage());
    return bounds;
}

// Throws naming how far the area reaches beyond each edge of the source it crosses.
void requireInside(const PixelArea &area, int columns, int rows)
{
    // Written as negated comparisons so that a NaN size fails too; "columns <= 0.0" would let it
    // through.
    if (!(area.columns > 0.0) || !(area.rows > 0.0) || !std::isfinite(area.columns) || !std::isfinite(area.rows))
        throw ImportError("the area is empty");
    // Each figure is positive only where the area crosses that edge. Column 90 with 20 columns in
    // a source 100 wide gives 10 past the east edge, and -90 for the west.
    const std::pair<double, const char *> beyond[] = {
        {-area.column, "west"},
        {area.column + area.columns - columns, "east"},
        {-area.row, "north"},
        {area.row + area.rows - rows, "south"},
    };
    std::string sides;
    for (const auto &[pixels, side] : beyond) {
        if (pixels > PixelTolerance) {
            // Crossed edges are collected into one message, so the user can correct them all in
            // one go.
            sides += (sides.empty() ? "" : ", ") + number(pixels) + (pixels == 1.0 ? " pixel" : " pixels") +
                " past its " + side + " edge";
        }
    }
    if (!sides.empty())
        throw ImportError("the area reaches outside the source (" + std::to_string(columns) + " x " +
            std::to_string(rows) + " pixels): " + sides);
}

// The area's ground size in metres, when the source's coordinate system tells it.
std::optional<std::array<double, 2>> groundSizeOf(
    OGRSpatialReferenceH reference, const std::array<double, 6> &geo, bool hasGeo, const PixelArea &area)
{
    // A coordinate system without a geotransform gives no pixel size, so nothing can be measured.
    if (reference == nullptr || !hasGeo)
        return std::nullopt;
    if (OSRIsProjected(reference)) {
        // Metres in one unit of the coordinate system: 1 for metres, 0.3048 for international
        // feet.
        const double metres = OSRGetLinearUnits(reference, nullptr);
        // hypot gives the length of a pixel's side even in a rotated raster, which can still
        // arrive here through a whole or window area: terms of 3 and 4 make a side of 5 units.
        return std::array{
            area.columns * std::hypot(geo[1], geo[4]) * metres, area.rows * std::hypot(geo[2], geo[5]) * metres};
    }
    if (OSRIsGeographic(reference)) {
        // OSRGetAngularUnits gives radians per unit, so this is degrees per unit: 1 for a system
        // in degrees, 0.9 for one in gons.
        const double degrees = OSRGetAngularUnits(reference, nullptr) * 180.0 / std::numbers::pi;
        const double west = (geo[0] + area.column * geo[1]) * degrees;
        const double east = (geo[0] + (area.column + area.columns) * geo[1]) * degrees;
        const double top = (geo[3] + area.row * geo[5]) * degrees;
        const double bottom = (geo[3] + (area.row + area.rows) * geo[5]) * degrees;
        // Sorted because the top row is normally the northern one, while GeographicGroundSize
        // wants south before north.
        return GeographicGroundSize(
            std::min(west, east), std::min(top, bottom), std::max(west, east), std::max(top, bottom));
    }
    // Neither projected nor geographic, such as a local system: the ground stays unknown, and the
    // header falls back to the request's sides or DefaultSide.
    return std::nullopt;
}

// Nearest leaves the switch for the final return, so there is a result on every path.
GDALRIOResampleAlg gdalResampling(Resampling resampling)
{
    switch (resampling) {
    case Resampling::Average:
        return GRIORA_Average;
    case Resampling::Bilinear:
        return GRIORA_Bilinear;
    case Resampling::Cubic:
        return GRIORA_Cubic;
    case Resampling::Nearest:
        break;
    }
    return GRIORA_NearestNeighbour;
}

// The area resampled by GDAL into columns x rows values, rows from the top.
std::vector<double> readResampled(GDALRasterBandH band, const PixelArea &area, int sourceColumns, int sourceRows,
    int columns, int rows, Resampling resampling)
{
    // The whole-pixel window that covers the fractional area: start rounded down, end rounded up.
    // Column 10.25 with 3.5 columns ends at 13.75, so pixels 10 to 13 are read. The tolerance
    // keeps a start of 9.9999999 from pulling in pixel 9.
    const int left = std::clamp(static_cast<int>(std::floor(area.column + PixelTolerance)), 0, sourceColumns - 1);
    const int top = std::clamp(static_cast<int>(std::floor(area.row + PixelTolerance)), 0, sourceRows - 1);
    // The lower limit of left + 1 keeps the window at least one pixel wide, even for an area
    // narrower than the tolerance.
    const int right =
        std::clamp(static_cast<int>(std::ceil(area.column + area.columns - PixelTolerance)), left + 1, sourceColumns);
    const int bottom =
        std::clamp(static_cast<int>(std::ceil(area.row + area.rows - PixelTolerance)), top + 1, sourceRows);
    GDALRasterIOExtraArg extra;
    // Sets the structure's version and defaults, so it has to come before the fields below.
    INIT_RASTERIO_EXTRA_ARG(extra);
    extra.eResampleAlg = gdalResampling(resampling);
    // Makes GDAL honour the fractional window in the four fields below; otherwise it would
    // resample the whole-pixel window and shift the cells by part of a pixel.
    extra.bFloatingPointWindowValidity = TRUE;
    // requireInside lets an area overshoot by the tolerance; that sliver is trimmed here, so an
    // offset of -0.0000001 becomes 0.
    extra.dfXOff = std::clamp(area.column, 0.0, static_cast<double>(sourceColumns));
    extra.dfYOff = std::clamp(area.row, 0.0, static_cast<double>(sourceRows));
    extra.dfXSize = std::min(area.columns, sourceColumns - extra.dfXOff);
    extra.dfYSize = std::min(area.rows, sourceRows - extra.dfYOff);
    // Packed row by row: the two zero spacings in the call below tell GDAL that there are no gaps
    // between values or lines.
    std::vector<double> values(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    if (GDALRasterIOEx(band, GF_Read, left, top, right - left, bottom - top, values.data(), columns, rows, GDT_Float64,
            0, 0, &extra) != CE_None)
        throw ImportError("cannot read its pixels: " + lastGdalMessage());
    return values;
}

// How many of the grid's cells the area fills: all, or with keepAspect as many as keep the
// area's proportions (aspect: its width over its length).
std::array<int, 2> filledCells(const ImportRequest &request, double aspect)
{
    // An aspect that is zero, negative, infinite or NaN cannot be kept, so the whole grid is
    // filled instead.
    if (!request.keepAspect || !(aspect > 0.0) || !std::isfinite(aspect))
        return {request.columns, request.rows};
    // The longer side fills the grid and the other follows. In a 71 x 71 grid an aspect of 2 gives
    // 71 columns and 36 rows (35.5 rounded), and 0.5 gives 36 columns and 71 rows. The clamp
    // leaves a very thin area at least one cell.
    const double gridAspect = static_cast<double>(request.columns) / request.rows;
    if (aspect >= gridAspect)
        return {request.columns, std::clamp(static_cast<int>(std::lround(request.columns / aspect)), 1, request.rows)};
    return {std::clamp(static_cast<int>(std::lround(request.rows * aspect)), 1, request.columns), request.rows};
}

// Turns the overflow into an ImportError that names the value and the cell, so the user can tell
// which height, scale or range to change.
std::int32_t heightOf(double value, int x, int y)
{
    try {
        return core::RealToInteger(value);
    } catch (const core::OverflowError &) {
        throw ImportError("the height " + number(value) + " of cell (" + std::to_string(x) + ", " + std::to_string(y) +
            ") does not fit a 32-bit height (-2147483648 to 2147483647)");
    }
}

} // namespace

// The one list of names: ResamplingNamed searches through it, so reading and printing a name
// cannot drift apart.
const char *ResamplingName(Resampling resampling) noexcept
{
    switch (resampling) {
    case Resampling::Average:
        return "average";
    case Resampling::Bilinear:
        return "bilinear";
    case Resampling::Cubic:
        return "cubic";
    case Resampling::Nearest:
        break;
    }
    return "nearest";
}

// The match is exact, so "Average" or an empty name gives nothing.
std::optional<Resampling> ResamplingNamed(const std::string &name) noexcept
{
    for (Resampling resampling : {Resampling::Average, Resampling::Bilinear, Resampling::Cubic, Resampling::Nearest})
        if (name == ResamplingName(resampling))
            return resampling;
    return std::nullopt;
}

// Treats the area as a box on the ellipsoid. One degree each way centred on the equator comes to
// about 111,319 m east-west and 110,574 m north-south; farther from the equator the width shrinks
// with the parallel.
std::array<double, 2> GeographicGroundSize(double west, double south, double east, double north) noexcept
{
    // The first eccentricity squared, f(2 - f), about 0.00669.
    const double squaredEccentricity = WgsFlattening * (2.0 - WgsFlattening);
    const double radians = std::numbers::pi / 180.0;
    const double centre = (south + north) / 2.0 * radians;
    const auto sinSquared = [](double latitude) { return std::sin(latitude) * std::sin(latitude); };
    // The parallel's radius at the centre: the prime vertical's radius of curvature times cos.
    const double parallelRadius =
        WgsSemiMajorAxis * std::cos(centre) / std::sqrt(1.0 - squaredEccentricity * sinSquared(centre));
    // The meridian's arc from south to north: its radius of curvature integrated (Simpson).
    const auto meridianRadius = [&](double latitude) {
        return WgsSemiMajorAxis * (1.0 - squaredEccentricity) /
            std::pow(1.0 - squaredEccentricity * sinSquared(latitude), 1.5);
    };
    // Simpson's rule needs an even number of steps.
    constexpr int Steps = 64;
    const double from = south * radians;
    const double step = (north - south) * radians / Steps;
    // The two ends weigh 1, the points between them 4 and 2 in turn, and the sum times a third of
    // the step is the arc in metres.
    double sum = meridianRadius(from) + meridianRadius(from + Steps * step);
    for (int i = 1; i < Steps; ++i)
        sum += (i % 2 == 1 ? 4.0 : 2.0) * meridianRadius(from + i * step);
    return {(east - west) * radians * parallelRadius, sum * step / 3.0};
}

ImportResult ImportElevation(const ImportRequest &request)
{
    // Declared first so that it is destroyed last: messages GDAL gives while the dataset closes
    // are silenced too.
    const QuietErrors quiet;
    const Dataset dataset = openSource(request.source);
    // The band here and the reference below are borrowed from the dataset; they are not freed and
    // are valid only while it is open.
    GDALDatasetH source = dataset.get();
    GDALRasterBandH band = GDALGetRasterBand(source, 1);
    ImportResult result;
    result.driver = GDALGetDriverShortName(GDALGetDatasetDriver(source));
    result.dataType = GDALGetDataTypeName(GDALGetRasterDataType(band));
    result.sourceColumns = GDALGetRasterXSize(source);
    result.sourceRows = GDALGetRasterYSize(source);

    std::array<double, 6> geo{};
    // Not every raster has a geotransform. geo is used for placing or measuring only under hasGeo.
    const bool hasGeo = GDALGetGeoTransform(source, geo.data()) == CE_None;
    OGRSpatialReferenceH reference = GDALGetSpatialRef(source);
    const std::array<double, 4> &area = request.area;
    switch (request.areaKind) {
    case AreaKind::Whole:
        result.area = {0.0, 0.0, static_cast<double>(result.sourceColumns), static_cast<double>(result.sourceRows)};
        break;
    case AreaKind::Window:
        result.area = {area[0], area[1], area[2], area[3]};
        break;
    case AreaKind::Bounds:
        if (!hasGeo)
            throw ImportError("has no georeferencing, so --bounds cannot place the area; give --window");
        result.area = pixelsOfBounds(geo, area[0], area[1], area[2], area[3]);
        break;
    case AreaKind::LonLat: {
        if (!hasGeo)
            throw ImportError("has no georeferencing, so --lonlat cannot place the area; give --window");
        // The result is the rectangle that encloses the transformed area, so in a projected source
        // it can take in some ground beyond the degrees asked for.
        const std::array<double, 4> bounds = sourceBoundsOfLonLat(reference, area);
        result.area = pixelsOfBounds(geo, bounds[0], bounds[1], bounds[2], bounds[3]);
        break;
    }
    }
    // Has to come before the read: readResampled clamps to the source and would silently import a
    // smaller area.
    requireInside(result.area, result.sourceColumns, result.sourceRows);

    const std::optional<std::array<double, 2>> ground = groundSizeOf(reference, geo, hasGeo, result.area);
    result.georeferenced = ground.has_value();
    if (ground) {
        result.groundWidth = (*ground)[0];
        result.groundLength = (*ground)[1];
    }
    // Width over length on the ground where that is known, otherwise in the geotransform's units,
    // and failing that in pixels, taken as square.
    const double aspect = ground ? result.groundWidth / result.groundLength
                                 : result.area.columns * (hasGeo ? std::hypot(geo[1], geo[4]) : 1.0) /
            (result.area.rows * (hasGeo ? std::hypot(geo[2], geo[5]) : 1.0));
    const auto [filledColumns, filledRows] = filledCells(request, aspect);
    result.filledColumns = filledColumns;
    result.filledRows = filledRows;

    std::vector<double> values = readResampled(
        band, result.area, result.sourceColumns, result.sourceRows, filledColumns, filledRows, request.resampling);
    int hasNoData = 0;
    const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
    // NaN needs its own test because it equals nothing, itself included. The declared value counts
    // only when the band really has one.
    const auto isNoData = [&](double value) { return std::isnan(value) || (hasNoData != 0 && value == noData); };
    // The band's own unit scale (decimetres stored as integers, say) makes its values heights.
    int hasScale = 0;
    int hasOffset = 0;
    const double bandScale = GDALGetRasterScale(band, &hasScale);
    const double bandOffset = GDALGetRasterOffset(band, &hasOffset);
    // Started at the infinities so that the first value of data replaces both.
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    for (double &value : values) {
        // Tested before the band's scale is applied, since the no-data value is in the stored
        // units. NaN then becomes the single mark the loops below look for.
        if (isNoData(value)) {
            value = std::numeric_limits<double>::quiet_NaN();
            ++result.noDataCells;
            continue;
        }
        // With a band scale of 0.1, a stored 1234 becomes 123.4.
        value = value * (hasScale != 0 ? bandScale : 1.0) + (hasOffset != 0 ? bandOffset : 0.0);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    const bool anyData = result.noDataCells < static_cast<int>(values.size());
    if (!anyData && !request.noDataHeight)
        throw ImportError("every cell of the area is no-data (" + number(noData) + "); give --nodata-height");
    // Without data the two are still infinite, so the report gets 0 instead.
    result.lowestValue = anyData ? lowest : 0.0;
    result.highestValue = anyData ? highest : 0.0;

    // Heights of the cells that hold data, then the no-data ones and the rest of the grid.
    core::HeightMatrix &matrix = result.matrix;
    // The lowest converted height, unlike lowest above, which is in the source's values.
    std::optional<std::int32_t> lowestData;
    for (int y = 0; y < filledRows; ++y) {
        for (int x = 0; x < filledColumns; ++x) {
            // The values are packed by the filled width, not the grid's: with 36 filled columns,
            // cell (3, 2) is value 75.
            const double value = values[static_cast<std::size_t>(y) * filledColumns + x];
            if (std::isnan(value))
                continue;
            double height = value * request.scale + request.offset;
            // The fit replaces the scaled height altogether. With values from 100 to 300 and a fit
            // of 0 to 1000, 150 becomes 250. A flat area would divide by zero, so it takes the
            // lowest height of the fit.
            if (request.fit) {
                const auto [fitLowest, fitHighest] = *request.fit;
                height = highest > lowest ? fitLowest + (value - lowest) * (fitHighest - fitLowest) / (highest - lowest)
                                          : fitLowest;
            }
            const std::int32_t cell = heightOf(height, x, y);
            matrix.cell(x, y) = cell;
            lowestData = std::min(lowestData.value_or(cell), cell);
        }
    }
    const std::int32_t noDataHeight = request.noDataHeight.value_or(lowestData.value_or(0));
    const std::int32_t gridLowest = std::min(noDataHeight, lowestData.value_or(noDataHeight));
    result.lowestHeight = gridLowest;
    // No cell lies below gridLowest, so the maximum can start there.
    result.highestHeight = gridLowest;
    // A second pass, because the heights filled in here depend on the lowest of all the data
    // cells, known only after the first.
    for (int y = 0; y < request.rows; ++y) {
        for (int x = 0; x < request.columns; ++x) {
            std::int32_t &cell = matrix.cell(x, y);
            if (x >= filledColumns || y >= filledRows)
                cell = gridLowest;
            else if (std::isnan(values[static_cast<std::size_t>(y) * filledColumns + x]))
                cell = noDataHeight;
            result.highestHeight = std::max(result.highestHeight, cell);
        }
    }

    // The header holds the last index, not the count: 71 columns give 70.
    matrix.LastColumn = request.columns - 1;
    matrix.LastRow = request.rows - 1;
    // The header is the ground the extent stands for: with keepAspect, the filled cells' ground
    // spread over the whole extent, so the view shows it at true scale.
    const auto side = [](std::optional<std::int32_t> given, bool known, double metres, int cells, int filled) {
        // A side given in the request wins even when the ground size is known.
        if (given)
            return *given;
        if (!known)
            return DefaultSide;
        try {
            // With 36 of 71 columns filled by 36,000 m, the header gets 71,000; a fully filled
            // side keeps its metres.
            return core::RealToInteger(metres * cells / filled);
        } catch (const core::OverflowError &) {
            throw ImportError("the area's ground size " + number(metres) + " m does not fit the header");
        }
    };
    matrix.Width = side(request.width, result.georeferenced, result.groundWidth, request.columns, filledColumns);
    matrix.Length = side(request.length, result.georeferenced, result.groundLength, request.rows, filledRows);
    return result;
}

} // namespace dem
