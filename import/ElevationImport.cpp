// The import of elevation data through GDAL: opening, the mosaic of several sources, the area,
// GDAL's warp into the grid, the heights and the ground size.
#include "import/ElevationImport.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <gdal_frmts.h>
#include <gdal_utils.h>
#include <ogr_srs_api.h>
#include <vrtdataset.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <sstream>
#include <vector>

#include "core/ElevationFormats.h"
#include "core/FileAccess.h"
#include "core/FileNames.h"
#include "core/NumberConversions.h"
#include "import/SourceGuard.h"
#include "import/VrtCheck.h"

namespace dem {

namespace {

constexpr double WgsSemiMajorAxis = 6378137.0;
constexpr double WgsFlattening = 1.0 / 298.257223563;
// A pixel area may overshoot the source by rounding alone (a transformed corner): so much is not
// "outside".
constexpr double PixelTolerance = 1e-6;
constexpr std::int32_t DefaultSide = 2000; // the window's default width and length texts

struct DatasetCloser {
    void operator()(void *dataset) const noexcept { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<void, DatasetCloser>;

struct ReferenceDestroyer {
    void operator()(void *reference) const noexcept { OSRDestroySpatialReference(reference); }
};
using SpatialReference = std::unique_ptr<void, ReferenceDestroyer>;

struct TransformDestroyer {
    void operator()(void *transform) const noexcept { OCTDestroyCoordinateTransformation(transform); }
};
using Transform = std::unique_ptr<void, TransformDestroyer>;

// GDAL's messages go to the exception that reports the failure, not to stderr.
class QuietErrors final {
public:
    QuietErrors()
    {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~QuietErrors() { CPLPopErrorHandler(); }
    QuietErrors(const QuietErrors &) = delete;
    QuietErrors &operator=(const QuietErrors &) = delete;
};

std::string lastGdalMessage()
{
    const char *message = CPLGetLastErrorMsg();
    return message != nullptr ? message : "";
}

std::string number(double value)
{
    std::ostringstream text;
    text.precision(12);
    text << value;
    return text.str();
}

// GDAL's block cache: enough for a few rows of tiles of any source, never the whole raster.
constexpr std::int64_t BlockCacheBytes = 32 << 20;
// The sidecars a format needs, beside its file: georeferencing, headers, GDAL's own metadata and
// overviews, masks and world files. No other file of the folder is handed to GDAL.
constexpr std::string_view SidecarEndings[] = {
    ".prj", ".hdr", ".aux.xml", ".ovr", ".msk", ".tfw", ".tifw", ".wld", ".stx", ".clr", ".ige", ".rrd"};
// The most files an archive may hold, and the most bytes one may unpack to: a zipped SRTM tile
// is one file of 26 MB.
constexpr std::size_t MaxArchiveMembers = 16;
constexpr GIntBig MaxArchiveMemberBytes = 64 << 20;

void registerDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] {
#define HILLWRIGHT_REGISTER_FORMAT(driver, name, extensions) GDALRegister_##driver();
        HILLWRIGHT_ELEVATION_FORMATS(HILLWRIGHT_REGISTER_FORMAT)
#undef HILLWRIGHT_REGISTER_FORMAT
        // The warp's output, in memory. No source opens with it: a named file reaches GDAL by its
        // resolved path with the table's drivers alone, and a VRT naming "MEM:::" is refused.
        GDALRegister_MEM();
        GDALSetCacheMax64(BlockCacheBytes);
        // A large source is mostly decoding: GeoTIFF's blocks are inflated on every core (the
        // warp above reads and resamples on threads of its own, within the same memory bound).
        CPLSetConfigOption("GDAL_NUM_THREADS", "ALL_CPUS");
        InstallSourceGuard();
    });
}

struct ListDestroyer {
    void operator()(char **list) const noexcept { CSLDestroy(list); }
};
using StringList = std::unique_ptr<char *, ListDestroyer>;

// The named file as GDAL is to read it: a regular file (a pipe, a device or a folder is refused
// before anything could wait on it), by its absolute path with links resolved, so that no part of
// the name is taken for a driver's syntax or a virtual file system. Its first bytes go to header.
std::filesystem::path namedFile(const std::filesystem::path &source, std::string &header)
{
    const core::FileDescriptor file = core::OpenRegularFileForReading(source);
    unsigned char bytes[1024];
    header.assign(reinterpret_cast<const char *>(bytes), core::ReadFromStart(file, source, bytes, sizeof bytes));
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(source, error);
    if (error)
        throw core::FileError(source, core::FileAction::Open, error.value());
    if (core::PathText(real).starts_with("/vsi"))
        throw ImportError("lies in a folder whose name GDAL would take for one of its virtual file systems");
    return real;
}

// The sidecars of file in its folder (see SidecarEndings), as GDAL takes a folder's list: names only.
StringList sidecarsOf(const std::filesystem::path &file)
{
    const std::string name = core::PathText(file.filename());
    const std::string stem = core::PathText(file.stem());
    char **list = CSLAddString(nullptr, name.c_str());
    std::error_code error;
    std::size_t looked = 0;
    for (std::filesystem::directory_iterator entry(file.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        if (++looked > 100000) // a folder of more files than any tile set: the rest unseen
            break;
        const std::string other = core::PathText(entry->path().filename());
        for (const std::string_view ending : SidecarEndings) {
            for (const std::string &base : {name, stem}) {
                if (other != name && other.size() == base.size() + ending.size() &&
                    core::EqualIgnoringCase(std::string_view(other).substr(0, base.size()), base) &&
                    core::EqualIgnoringCase(std::string_view(other).substr(base.size()), ending)) {
                    list = CSLAddString(list, other.c_str());
                }
            }
        }
    }
    return StringList(list);
}

// A zip archive is unpacked by GDAL as it reads it: its members are counted and their sizes
// looked at first, so that a small archive cannot unpack to gigabytes.
void requireSmallArchive(const std::filesystem::path &file)
{
    const std::string archive = "/vsizip/" + core::PathText(file);
    const StringList members(VSIReadDirRecursive(archive.c_str()));
    const int count = CSLCount(members.get());
    if (static_cast<std::size_t>(count) > MaxArchiveMembers)
        throw ImportError("is an archive of " + std::to_string(count) + " files, more than the " +
            std::to_string(MaxArchiveMembers) + " the import opens");
    for (int i = 0; i < count; ++i) {
        VSIStatBufL entry{};
        const std::string member = archive + "/" + members.get()[i];
        if (VSIStatL(member.c_str(), &entry) == 0 && entry.st_size > MaxArchiveMemberBytes)
            throw ImportError(std::string("holds ") + members.get()[i] + ", which unpacks to " +
                std::to_string(entry.st_size) + " bytes, more than the " + std::to_string(MaxArchiveMemberBytes >> 20) +
                " MiB the import unpacks");
    }
}

// Fails with the guard's first refusal, when a file was refused on the way.
void requireNothingRefused(const GuardedImport &guard)
{
    if (const std::optional<GuardedImport::Refusal> refusal = guard.refusal())
        throw ImportError(refusal->code, {refusal->file, refusal->detail}, "leads to " + refusal->words);
}

// The drivers a named file may open with: all of the table's but the VRT's, whose files are read
// as text and checked (CheckVrt) instead.
StringList directDrivers()
{
    char **list = nullptr;
    for (const ElevationFormat &format : ElevationFormats)
        if (format.driver != "VRT")
            list = CSLAddString(list, std::string(format.driver).c_str());
    return StringList(list);
}

Dataset openSource(const std::filesystem::path &file, const std::string &header, const GuardedImport &guard)
{
    Dataset dataset;
    const StringList drivers = directDrivers();
    const StringList sidecars = sidecarsOf(file);
    if (LooksLikeVrt(header)) {
        const core::WholeFile whole = core::ReadFileWhole(file, MaxVrtBytes);
        const CheckedVrt checked =
            CheckVrt(std::string_view(reinterpret_cast<const char *>(whole.bytes.data()), whole.bytes.size()),
                file.parent_path());
        // Opened from the checked text, never from the path again.
        dataset.reset(GDALDataset::ToHandle(
            VRTDataset::OpenXML(checked.xml.c_str(), core::PathText(file.parent_path()).c_str(), GA_ReadOnly)));
    } else {
        if (core::HasExtension(core::PathText(file), ".zip"))
            requireSmallArchive(file);
        dataset.reset(GDALOpenEx(
            core::PathText(file).c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, drivers.get(), nullptr, sidecars.get()));
    }
    requireNothingRefused(guard);
    if (!dataset) {
        const std::string message = lastGdalMessage();
        // No driver of the table knows the file (GDAL's own test, not its words): GDAL's message
        // then only repeats that.
        const bool known = LooksLikeVrt(header) ||
            GDALIdentifyDriverEx(core::PathText(file).c_str(), GDAL_OF_RASTER, drivers.get(), sidecars.get()) !=
                nullptr;
        const bool unknown = message.empty() || !known;
        throw ImportError("not-raster", {unknown ? std::string() : message},
            unknown ? "is no raster GDAL reads" : "is no raster GDAL reads: " + message);
    }
    if (GDALGetRasterCount(dataset.get()) < 1)
        throw ImportError("holds no raster band");
    return dataset;
}

// The source pixels a read of area into columns x rows cells takes, counted on the overview that
// GDAL reads for it: the coarsest one still at least as fine as the cells.
double pixelsRead(GDALRasterBandH band, const PixelArea &area, int sourceColumns, int columns, int rows)
{
    const double reduction = std::min(area.columns / columns, area.rows / rows);
    double chosen = 1.0;
    for (int i = 0; i < GDALGetOverviewCount(band); ++i) {
        const GDALRasterBandH overview = GDALGetOverview(band, i);
        if (overview == nullptr || GDALGetRasterBandXSize(overview) < 1)
            continue;
        const double factor = static_cast<double>(sourceColumns) / GDALGetRasterBandXSize(overview);
        if (factor <= reduction && factor > chosen)
            chosen = factor;
    }
    return std::ceil(area.columns / chosen) * std::ceil(area.rows / chosen);
}

struct WarpOptionsFree {
    void operator()(GDALWarpAppOptions *options) const noexcept { GDALWarpAppOptionsFree(options); }
};
struct BuildVrtOptionsFree {
    void operator()(GDALBuildVRTOptions *options) const noexcept { GDALBuildVRTOptionsFree(options); }
};

// A rectangle in the raster's coordinate system (its geotransform's), x growing east.
struct Box {
    double west = 0.0;
    double south = 0.0;
    double east = 0.0;
    double north = 0.0;
};

// The text of a coordinate for GDAL's options: every digit, so the warp covers the very area.
std::string exact(double value)
{
    return CPLSPrintf("%.17g", value);
}

// The name of a coordinate system for a message: "WGS 84 / UTM zone 33N (EPSG:32633)".
std::string referenceName(OGRSpatialReferenceH reference)
{
    if (reference == nullptr)
        return "no coordinate system";
    const char *name = OSRGetName(reference);
    std::string text = name != nullptr ? name : "an unnamed coordinate system";
    const char *authority = OSRGetAuthorityName(reference, nullptr);
    const char *code = OSRGetAuthorityCode(reference, nullptr);
    if (authority != nullptr && code != nullptr)
        text += std::string(" (") + authority + ":" + code + ")";
    return text;
}

bool isRotated(const std::array<double, 6> &geo)
{
    return geo[2] != 0.0 || geo[4] != 0.0;
}

// The box around the pixel rectangle's corners.
Box boxOfPixels(const std::array<double, 6> &geo, double column, double row, double columns, double rows)
{
    Box box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const double x : {column, column + columns}) {
        for (const double y : {row, row + rows}) {
            const double east = geo[0] + x * geo[1] + y * geo[2];
            const double north = geo[3] + x * geo[4] + y * geo[5];
            box = {std::min(box.west, east), std::min(box.south, north), std::max(box.east, east),
                std::max(box.north, north)};
        }
    }
    return box;
}

// The pixel area a box covers (around its corners, for a rotated raster).
PixelArea pixelsOfBox(const std::array<double, 6> &geo, const Box &box)
{
    std::array<double, 6> inverse{};
    if (GDALInvGeoTransform(const_cast<double *>(geo.data()), inverse.data()) == 0)
        throw ImportError("has a geotransform that cannot be inverted (a pixel of no size)");
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    for (const double east : {box.west, box.east}) {
        for (const double north : {box.south, box.north}) {
            const double x = inverse[0] + east * inverse[1] + north * inverse[2];
            const double y = inverse[3] + east * inverse[4] + north * inverse[5];
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return {left, top, right - left, bottom - top};
}

// The bounds of a WGS 84 rectangle in the source's coordinate system, through OGR.
Box sourceBoundsOfLonLat(OGRSpatialReferenceH sourceReference, const std::array<double, 4> &lonLat)
{
    if (sourceReference == nullptr)
        throw ImportError("has no coordinate system, so --lonlat cannot place the area; give --window");
    const SpatialReference wgs(OSRNewSpatialReference(nullptr));
    OSRSetWellKnownGeogCS(wgs.get(), "WGS84");
    OSRSetAxisMappingStrategy(wgs.get(), OAMS_TRADITIONAL_GIS_ORDER);
    const SpatialReference target(OSRClone(sourceReference));
    OSRSetAxisMappingStrategy(target.get(), OAMS_TRADITIONAL_GIS_ORDER);
    const Transform transform(OCTNewCoordinateTransformation(wgs.get(), target.get()));
    Box bounds;
    if (!transform ||
        !OCTTransformBounds(transform.get(), lonLat[0], lonLat[1], lonLat[2], lonLat[3], &bounds.west, &bounds.south,
            &bounds.east, &bounds.north, 21))
        throw ImportError("cannot transform the --lonlat area into its coordinate system: " + lastGdalMessage());
    return bounds;
}

// A point of the source's coordinate system in WGS 84 degrees, or nothing.
std::optional<std::array<double, 2>> lonLatOf(OGRSpatialReferenceH sourceReference, double x, double y)
{
    if (sourceReference == nullptr)
        return std::nullopt;
    const SpatialReference wgs(OSRNewSpatialReference(nullptr));
    OSRSetWellKnownGeogCS(wgs.get(), "WGS84");
    OSRSetAxisMappingStrategy(wgs.get(), OAMS_TRADITIONAL_GIS_ORDER);
    const SpatialReference source(OSRClone(sourceReference));
    OSRSetAxisMappingStrategy(source.get(), OAMS_TRADITIONAL_GIS_ORDER);
    const Transform transform(OCTNewCoordinateTransformation(source.get(), wgs.get()));
    if (!transform || !OCTTransform(transform.get(), 1, &x, &y, nullptr))
        return std::nullopt;
    return std::array{x, y};
}

// The words for how far an area reaches past each edge it crosses (pixels: west, east, north,
// south), or empty when it reaches past none.
std::string sidesBeyond(const std::array<double, 4> &pixels)
{
    const char *const names[] = {"west", "east", "north", "south"};
    std::string sides;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] > PixelTolerance) {
            const double shown = std::round(pixels[i] * 1e6) / 1e6;
            sides += (sides.empty() ? "" : ", ") + number(shown) + (shown == 1.0 ? " pixel" : " pixels") +
                " past its " + names[i] + " edge";
        }
    }
    return sides;
}

[[noreturn]] void throwOutside(const std::string &sides, int columns, int rows, const std::string &hint = {})
{
    throw ImportError("the area reaches outside the source (" + std::to_string(columns) + " x " + std::to_string(rows) +
        " pixels): " + sides + hint + "; give --clip to cut it to the source");
}

// Throws naming how far the pixel window reaches beyond each edge of the source it crosses.
void requireInside(const PixelArea &area, int columns, int rows)
{
    if (!(area.columns > 0.0) || !(area.rows > 0.0) || !std::isfinite(area.columns) || !std::isfinite(area.rows))
        throw ImportError("the area is empty");
    const std::string sides =
        sidesBeyond({-area.column, area.column + area.columns - columns, -area.row, area.row + area.rows - rows});
    if (!sides.empty())
        throwOutside(sides, columns, rows);
}

// How far (in pixels: west, east, north, south) a box reaches past the raster's box.
std::array<double, 4> pixelsBeyond(const Box &box, const Box &raster, const std::array<double, 6> &geo)
{
    // A rotated raster's pixels measured by their area, an upright one's along each axis.
    const double nominal = std::sqrt(std::abs(geo[1] * geo[5] - geo[2] * geo[4]));
    const double across = isRotated(geo) ? nominal : std::abs(geo[1]);
    const double along = isRotated(geo) ? nominal : std::abs(geo[5]);
    return {(raster.west - box.west) / across, (box.east - raster.east) / across, (box.north - raster.north) / along,
        (raster.south - box.south) / along};
}

// The area's ground size in metres, when the source's coordinate system tells it.
std::optional<std::array<double, 2>> groundSizeOf(OGRSpatialReferenceH reference, bool hasGeo, const Box &box)
{
    if (reference == nullptr || !hasGeo)
        return std::nullopt;
    if (OSRIsProjected(reference)) {
        const double metres = OSRGetLinearUnits(reference, nullptr);
        return std::array{(box.east - box.west) * metres, (box.north - box.south) * metres};
    }
    if (OSRIsGeographic(reference)) {
        const double degrees = OSRGetAngularUnits(reference, nullptr) * 180.0 / std::numbers::pi;
        return GeographicGroundSize(box.west * degrees, box.south * degrees, box.east * degrees, box.north * degrees);
    }
    return std::nullopt;
}

// Refuses a geographic raster whose corners are no longitudes and latitudes (a wrong
// geotransform would make a header of negative metres).
void requireLonLat(GDALDatasetH dataset, const std::filesystem::path &path)
{
    OGRSpatialReferenceH reference = GDALGetSpatialRef(dataset);
    std::array<double, 6> geo{};
    if (reference == nullptr || !OSRIsGeographic(reference) || GDALGetGeoTransform(dataset, geo.data()) != CE_None)
        return;
    const double degrees = OSRGetAngularUnits(reference, nullptr) * 180.0 / std::numbers::pi;
    const Box box = boxOfPixels(geo, 0, 0, GDALGetRasterXSize(dataset), GDALGetRasterYSize(dataset));
    const double south = box.south * degrees;
    const double north = box.north * degrees;
    const double west = box.west * degrees;
    const double east = box.east * degrees;
    if (south < -90.0 - 1e-9 || north > 90.0 + 1e-9)
        throw ImportError(
            "its latitudes " + number(south) + ".." + number(north) + " reach beyond -90..90 degrees", path);
    if (west < -360.0 || east > 360.0)
        throw ImportError(
            "its longitudes " + number(west) + ".." + number(east) + " reach beyond -360..360 degrees", path);
}

// A source as the user named it, and as GDAL is to read it (namedFile): the resolved file and its
// first bytes.
struct NamedSource {
    std::filesystem::path path;
    std::filesystem::path file;
    std::string header;
};

// The sources as one raster: one of them itself, or their mosaic, a VRT GDAL builds in memory
// (the sources stay open beneath it). A raster without georeferencing gets one of its pixels,
// north up, so that the warper can place it.
class Raster final {
public:
    Raster(const std::vector<NamedSource> &sources, const GuardedImport &guard)
    {
        if (sources.empty())
            throw ImportError("no source was given");
        std::vector<std::filesystem::path> paths;
        for (const NamedSource &source : sources) {
            try {
                m_sources.push_back(openSource(source.file, source.header, guard));
            } catch (const ImportError &error) {
                throw ImportError(error.code(), error.arguments(), error.reason(), source.path);
            }
            requireLonLat(m_sources.back().get(), source.path);
            paths.push_back(source.path);
        }
        m_handle = m_sources.front().get();
        if (m_sources.size() > 1)
            buildMosaic(paths);
        m_hasGeo = GDALGetGeoTransform(m_handle, m_geo.data()) == CE_None;
        if (!m_hasGeo) {
            m_pixelGeoreferenced.reset(
                GDALCreateCopy(GDALGetDriverByName("VRT"), "", m_handle, FALSE, nullptr, nullptr, nullptr));
            m_geo = {0.0, 1.0, 0.0, 0.0, 0.0, -1.0};
            if (!m_pixelGeoreferenced || GDALSetGeoTransform(m_pixelGeoreferenced.get(), m_geo.data()) != CE_None)
                throw ImportError("cannot place its pixels for the warp: " + lastGdalMessage());
            m_handle = m_pixelGeoreferenced.get();
        }
    }

    GDALDatasetH handle() const noexcept { return m_handle; }
    // The first source, whose band tells the type, unit, scale and offset.
    GDALDatasetH first() const noexcept { return m_sources.front().get(); }
    bool hasGeo() const noexcept { return m_hasGeo; }
    const std::array<double, 6> &geo() const noexcept { return m_geo; }
    int columns() const noexcept { return GDALGetRasterXSize(m_handle); }
    int rows() const noexcept { return GDALGetRasterYSize(m_handle); }
    OGRSpatialReferenceH reference() const noexcept { return m_hasGeo ? GDALGetSpatialRef(first()) : nullptr; }

private:
    void buildMosaic(const std::vector<std::filesystem::path> &paths)
    {
        OGRSpatialReferenceH reference = GDALGetSpatialRef(first());
        for (std::size_t i = 1; i < m_sources.size(); ++i) {
            OGRSpatialReferenceH other = GDALGetSpatialRef(m_sources[i].get());
            if ((reference == nullptr) != (other == nullptr) ||
                (reference != nullptr && OSRIsSame(reference, other) == 0))
                throw ImportError("the sources are in different coordinate systems: " + paths.front().string() +
                    " in " + referenceName(reference) + ", " + paths[i].string() + " in " + referenceName(other) +
                    "; reproject them into one (gdalwarp -t_srs)");
        }
        std::vector<GDALDatasetH> handles;
        for (const Dataset &source : m_sources)
            handles.push_back(source.get());
        const std::unique_ptr<GDALBuildVRTOptions, BuildVrtOptionsFree> options(
            GDALBuildVRTOptionsNew(nullptr, nullptr));
        int usageError = 0;
        m_mosaic.reset(
            GDALBuildVRT("", static_cast<int>(handles.size()), handles.data(), nullptr, options.get(), &usageError));
        if (!m_mosaic)
            throw ImportError("cannot make one mosaic of the sources: " + lastGdalMessage());
        m_handle = m_mosaic.get();
    }

    // Declared in the order they are closed in reverse: the VRTs before the sources beneath.
    std::vector<Dataset> m_sources;
    Dataset m_mosaic;
    Dataset m_pixelGeoreferenced;
    GDALDatasetH m_handle = nullptr;
    std::array<double, 6> m_geo{};
    bool m_hasGeo = false;
};

const char *warpResampling(Resampling resampling)
{
    return resampling == Resampling::Nearest ? "near" : ResamplingName(resampling);
}

// The box warped by GDAL into columns x rows values, north up, rows from the top: as gdalwarp
// -te -ts -r makes it (its overviews and its error threshold too), with the source's no-data
// and mask left out of every cell and NaN where no source pixel falls.
std::vector<double> warpedValues(const Raster &raster, const Box &box, int columns, int rows, Resampling resampling)
{
    // The warp's working memory is bounded, whatever the source's size (megabytes).
    constexpr const char *WarpMemory = "64";
    const std::vector<std::string> arguments{"-of", "MEM", "-ts", std::to_string(columns), std::to_string(rows), "-te",
        exact(box.west), exact(box.south), exact(box.east), exact(box.north), "-r", warpResampling(resampling), "-ot",
        "Float64", "-dstnodata", "nan", "-wm", WarpMemory, "-multi", "-wo", "NUM_THREADS=ALL_CPUS"};
    CPLStringList argv;
    for (const std::string &argument : arguments)
        argv.AddString(argument.c_str());
    const std::unique_ptr<GDALWarpAppOptions, WarpOptionsFree> options(GDALWarpAppOptionsNew(argv.List(), nullptr));
    if (!options)
        throw ImportError("cannot set the warp up: " + lastGdalMessage());
    GDALDatasetH source = raster.handle();
    int usageError = 0;
    const Dataset warped(GDALWarp("", nullptr, 1, &source, options.get(), &usageError));
    if (!warped)
        throw ImportError("cannot warp its pixels: " + lastGdalMessage());
    std::vector<double> values(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    if (GDALRasterIO(GDALGetRasterBand(warped.get(), 1), GF_Read, 0, 0, columns, rows, values.data(), columns, rows,
            GDT_Float64, 0, 0) != CE_None)
        throw ImportError("cannot read its warped pixels: " + lastGdalMessage());
    return values;
}

// The metres in one of the band's height units, or nothing when the unit is metres or unknown.
std::optional<double> metresPerUnit(const std::string &unit)
{
    std::string name;
    for (const char c : unit)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "ft" || name == "foot" || name == "feet" || name == "international foot")
        return 0.3048;
    if (name == "us survey foot" || name == "us-ft" || name == "ftus" || name == "us_survey_foot" ||
        name == "foot_us" || name == "us survey feet")
        return 1200.0 / 3937.0;
    return std::nullopt;
}

// Fills the NaN values of a columns x rows grid from the values around them, as GDAL's
// GDALFillNodata does (inverse-distance weighting along rays).
void interpolateNoData(std::vector<double> &values, int columns, int rows)
{
    GDALDriverH memory = GDALGetDriverByName("MEM");
    const Dataset grid(GDALCreate(memory, "", columns, rows, 1, GDT_Float64, nullptr));
    const Dataset validity(GDALCreate(memory, "", columns, rows, 1, GDT_Byte, nullptr));
    if (!grid || !validity)
        throw ImportError("cannot set the no-data fill up: " + lastGdalMessage());
    std::vector<unsigned char> valid(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        valid[i] = std::isnan(values[i]) ? 0 : 255;
    GDALRasterBandH band = GDALGetRasterBand(grid.get(), 1);
    GDALRasterBandH mask = GDALGetRasterBand(validity.get(), 1);
    // Its work files in memory: the import writes no file of its own (the guard refuses writes).
    CPLStringList fillOptions;
    fillOptions.AddString("TEMP_FILE_DRIVER=MEM");
    if (GDALRasterIO(band, GF_Write, 0, 0, columns, rows, values.data(), columns, rows, GDT_Float64, 0, 0) != CE_None ||
        GDALRasterIO(mask, GF_Write, 0, 0, columns, rows, valid.data(), columns, rows, GDT_Byte, 0, 0) != CE_None ||
        GDALFillNodata(band, mask, columns + rows, FALSE, 0, fillOptions.List(), nullptr, nullptr) != CE_None ||
        GDALRasterIO(band, GF_Read, 0, 0, columns, rows, values.data(), columns, rows, GDT_Float64, 0, 0) != CE_None)
        throw ImportError("cannot fill the no-data cells: " + lastGdalMessage());
    // What the fill left (it reads the mask's no-data cells as unset) stays no-data.
    if (GDALRasterIO(mask, GF_Read, 0, 0, columns, rows, valid.data(), columns, rows, GDT_Byte, 0, 0) != CE_None)
        throw ImportError("cannot fill the no-data cells: " + lastGdalMessage());
}

// How many of the grid's cells the area fills: all, or with keepAspect as many as keep the
// area's proportions (aspect: its width over its length).
std::array<int, 2> filledCells(const ImportRequest &request, double aspect)
{
    if (!request.keepAspect || !(aspect > 0.0) || !std::isfinite(aspect))
        return {request.columns, request.rows};
    const double gridAspect = static_cast<double>(request.columns) / request.rows;
    if (aspect >= gridAspect)
        return {request.columns, std::clamp(static_cast<int>(std::lround(request.columns / aspect)), 1, request.rows)};
    return {std::clamp(static_cast<int>(std::lround(request.rows * aspect)), 1, request.columns), request.rows};
}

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

std::optional<Resampling> ResamplingNamed(const std::string &name) noexcept
{
    for (Resampling resampling : {Resampling::Average, Resampling::Bilinear, Resampling::Cubic, Resampling::Nearest})
        if (name == ResamplingName(resampling))
            return resampling;
    return std::nullopt;
}

void RequireReadableArea(double sourcePixels)
{
    if (sourcePixels > MaxSourcePixels) {
        const std::string pixels = core::RealToText(std::round(sourcePixels));
        const std::string most = core::RealToText(MaxSourcePixels);
        throw ImportError("too-many-pixels", {pixels, most},
            "the area holds " + pixels + " source pixels, more than the " + most +
                " an import reads; give a smaller area with --window or --bounds");
    }
}

std::array<double, 2> GeographicGroundSize(double west, double south, double east, double north) noexcept
{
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
    constexpr int Steps = 64;
    const double from = south * radians;
    const double step = (north - south) * radians / Steps;
    double sum = meridianRadius(from) + meridianRadius(from + Steps * step);
    for (int i = 1; i < Steps; ++i)
        sum += (i % 2 == 1 ? 4.0 : 2.0) * meridianRadius(from + i * step);
    return {(east - west) * radians * parallelRadius, sum * step / 3.0};
}

std::vector<ImportResult> ImportTiles(const ImportRequest &request)
{
    const QuietErrors quiet;
    registerDrivers();
    // Each named file as GDAL is to read it; the guard lives until the last pixel is read, since a
    // VRT's sources and a file's overviews open as they are needed.
    std::vector<NamedSource> named;
    std::vector<std::filesystem::path> folders;
    for (const std::filesystem::path &path : request.sources) {
        NamedSource source{path, {}, {}};
        try {
            source.file = namedFile(path, source.header);
        } catch (const ImportError &error) {
            throw ImportError(error.code(), error.arguments(), error.reason(), path);
        }
        folders.push_back(source.file.parent_path());
        named.push_back(std::move(source));
    }
    const GuardedImport guard(folders);
    const Raster raster(named, guard);
    GDALRasterBandH band = GDALGetRasterBand(raster.first(), 1);
    // What every tile's report shares.
    ImportResult common;
    ImportResult &result = common;
    result.driver = GDALGetDriverShortName(GDALGetDatasetDriver(raster.first()));
    result.dataType = GDALGetDataTypeName(GDALGetRasterDataType(band));
    result.sourceColumns = raster.columns();
    result.sourceRows = raster.rows();

    const std::array<double, 6> &geo = raster.geo();
    const bool hasGeo = raster.hasGeo();
    OGRSpatialReferenceH reference = raster.reference();
    const Box whole = boxOfPixels(geo, 0, 0, result.sourceColumns, result.sourceRows);
    const std::array<double, 4> &area = request.area;
    Box box = whole;
    switch (request.areaKind) {
    case AreaKind::Whole:
        break;
    case AreaKind::Window: {
        PixelArea window{area[0], area[1], area[2], area[3]};
        if (request.clip) {
            const double right = std::min(window.column + window.columns, double(result.sourceColumns));
            const double bottom = std::min(window.row + window.rows, double(result.sourceRows));
            result.clipped = {0.0, window.column + window.columns - right, 0.0, window.row + window.rows - bottom};
            window.columns = right - window.column;
            window.rows = bottom - window.row;
        }
        requireInside(window, result.sourceColumns, result.sourceRows);
        box = boxOfPixels(geo, window.column, window.row, window.columns, window.rows);
        break;
    }
    case AreaKind::Bounds:
    case AreaKind::LonLat: {
        const bool lonLat = request.areaKind == AreaKind::LonLat;
        if (!hasGeo)
            throw ImportError(std::string("has no georeferencing, so ") + (lonLat ? "--lonlat" : "--bounds") +
                " cannot place the area; give --window");
        box = lonLat ? sourceBoundsOfLonLat(reference, area) : Box{area[0], area[1], area[2], area[3]};
        const std::array<double, 4> beyond = pixelsBeyond(box, whole, geo);
        const std::string sides = sidesBeyond(beyond);
        if (!sides.empty() && !request.clip) {
            // Longitude and latitude given the other way round fall on the source, often.
            std::string hint;
            if (lonLat && std::abs(area[0]) <= 90.0 && std::abs(area[2]) <= 90.0) {
                try {
                    const Box swapped = sourceBoundsOfLonLat(reference, {area[1], area[0], area[3], area[2]});
                    if (sidesBeyond(pixelsBeyond(swapped, whole, geo)).empty())
                        hint = "; it would fall on the source with longitude and latitude swapped: are they given "
                               "the other way round? (longitude first)";
                } catch (const ImportError &) {
                }
            }
            throwOutside(sides, result.sourceColumns, result.sourceRows, hint);
        }
        result.clipped = beyond;
        for (double &pixels : result.clipped)
            pixels = std::max(pixels, 0.0);
        box = {std::max(box.west, whole.west), std::max(box.south, whole.south), std::min(box.east, whole.east),
            std::min(box.north, whole.north)};
        if (!(box.west < box.east) || !(box.south < box.north))
            throw ImportError("the area lies outside the source");
        break;
    }
    }
    const PixelArea wholeArea = pixelsOfBox(geo, box);
    if (!(wholeArea.columns > 0.0) || !(wholeArea.rows > 0.0) || !std::isfinite(wholeArea.columns) ||
        !std::isfinite(wholeArea.rows))
        throw ImportError("the area is empty");
    const std::optional<std::array<double, 2>> wholeGround = groundSizeOf(reference, hasGeo, box);
    const double aspect =
        wholeGround ? (*wholeGround)[0] / (*wholeGround)[1] : (box.east - box.west) / (box.north - box.south);
    const bool tiled = request.tileColumns > 1 || request.tileRows > 1;
    const auto [filledColumns, filledRows] =
        tiled ? std::array{request.columns, request.rows} : filledCells(request, aspect);
    // The tiles' grid: neighbours share their edge's cells, so each adds one cell less.
    const int gridColumns = request.tileColumns * (filledColumns - 1) + 1;
    const int gridRows = request.tileRows * (filledRows - 1) + 1;
    const double cellWidth = (box.east - box.west) / gridColumns;
    const double cellLength = (box.north - box.south) / gridRows;
    // Fewer source pixels than cells on both axes: averaging would make terraces of them.
    const Resampling resampling = request.resampling.value_or(
        wholeArea.columns < gridColumns && wholeArea.rows < gridRows ? Resampling::Bilinear : Resampling::Average);
    // Bounded work for any declared size: counted before a pixel is read.
    RequireReadableArea(
        pixelsRead(GDALGetRasterBand(raster.handle(), 1), wholeArea, raster.columns(), gridColumns, gridRows));

    // The band's own unit scale (decimetres stored as integers, say) makes its values heights,
    // and a band in feet is made metres unless --scale or --offset say what the values are.
    int hasScale = 0;
    int hasOffset = 0;
    const double bandScale = GDALGetRasterScale(band, &hasScale);
    const double bandOffset = GDALGetRasterOffset(band, &hasOffset);
    const char *unit = GDALGetRasterUnitType(band);
    common.unit = unit != nullptr ? unit : "";
    if (!request.scale && !request.offset)
        common.metresPerUnit = metresPerUnit(common.unit).value_or(1.0);
    const double scale = request.scale.value_or(common.metresPerUnit);
    const double offset = request.offset.value_or(0.0);
    common.resampling = resampling;
    common.filledColumns = filledColumns;
    common.filledRows = filledRows;

    // Each tile's values, and the range of all of them: the tiles share one, so that they join.
    std::vector<ImportResult> results;
    std::vector<std::vector<double>> tileValues;
    std::vector<Box> tileBoxes;
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    for (int tileRow = 0; tileRow < request.tileRows; ++tileRow) {
        for (int tileColumn = 0; tileColumn < request.tileColumns; ++tileColumn) {
            const int firstColumn = tileColumn * (filledColumns - 1);
            const int firstRow = tileRow * (filledRows - 1);
            const Box tileBox{box.west + firstColumn * cellWidth,
                tileRow + 1 == request.tileRows ? box.south : box.north - (firstRow + filledRows) * cellLength,
                tileColumn + 1 == request.tileColumns ? box.east : box.west + (firstColumn + filledColumns) * cellWidth,
                box.north - firstRow * cellLength};
            ImportResult result = common;
            result.tileColumn = tileColumn;
            result.tileRow = tileRow;
            result.area = pixelsOfBox(geo, tileBox);
            const std::optional<std::array<double, 2>> ground = groundSizeOf(reference, hasGeo, tileBox);
            result.georeferenced = ground.has_value();
            if (ground) {
                result.groundWidth = (*ground)[0];
                result.groundLength = (*ground)[1];
            }
            std::vector<double> values = warpedValues(raster, tileBox, filledColumns, filledRows, resampling);
            requireNothingRefused(guard);
            double tileLowest = std::numeric_limits<double>::infinity();
            double tileHighest = -tileLowest;
            for (double &value : values) {
                // No-data is the warper's NaN; what the band's scale makes no number is no-data too.
                value = value * (hasScale != 0 ? bandScale : 1.0) + (hasOffset != 0 ? bandOffset : 0.0);
                if (!std::isfinite(value)) {
                    value = std::numeric_limits<double>::quiet_NaN();
                    ++result.noDataCells;
                    continue;
                }
                tileLowest = std::min(tileLowest, value);
                tileHighest = std::max(tileHighest, value);
            }
            const bool anyData = result.noDataCells < static_cast<int>(values.size());
            result.lowestValue = anyData ? tileLowest : 0.0;
            result.highestValue = anyData ? tileHighest : 0.0;
            lowest = std::min(lowest, tileLowest);
            highest = std::max(highest, tileHighest);
            results.push_back(std::move(result));
            tileValues.push_back(std::move(values));
            tileBoxes.push_back(tileBox);
        }
    }
    const bool anyData = lowest <= highest;
    if (!anyData && !request.noDataHeight)
        throw ImportError("every cell of the area is no-data; give --nodata-height");

    // Heights of the cells that hold data, then the no-data ones and the rest of the grid.
    std::vector<std::vector<double>> tileHeights;
    std::optional<std::int32_t> lowestData;
    for (std::size_t tile = 0; tile < results.size(); ++tile) {
        ImportResult &result = results[tile];
        const std::vector<double> &values = tileValues[tile];
        std::vector<double> heights(values.size(), std::numeric_limits<double>::quiet_NaN());
        std::optional<double> highestHeight;
        for (int y = 0; y < filledRows; ++y) {
            for (int x = 0; x < filledColumns; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * filledColumns + x;
                const double value = values[i];
                if (std::isnan(value))
                    continue;
                double height = value * scale + offset;
                if (request.fit) {
                    const auto [fitLowest, fitHighest] = *request.fit;
                    height = highest > lowest
                        ? fitLowest + (value - lowest) * (fitHighest - fitLowest) / (highest - lowest)
                        : fitLowest;
                }
                heights[i] = height;
                lowestData = std::min(lowestData.value_or(heightOf(height, x, y)), heightOf(height, x, y));
                if (!highestHeight || height > *highestHeight) {
                    highestHeight = height;
                    result.highestColumn = x;
                    result.highestRow = y;
                }
            }
        }
        const Box &tileBox = tileBoxes[tile];
        if (highestHeight && hasGeo) {
            const double east =
                tileBox.west + (result.highestColumn + 0.5) * (tileBox.east - tileBox.west) / filledColumns;
            const double north =
                tileBox.north - (result.highestRow + 0.5) * (tileBox.north - tileBox.south) / filledRows;
            result.highestLonLat = lonLatOf(reference, east, north);
        }
        if (request.interpolateNoData && highestHeight && result.noDataCells > 0) {
            interpolateNoData(heights, filledColumns, filledRows);
            result.interpolated = true;
        }
        tileHeights.push_back(std::move(heights));
    }

    const std::int32_t noDataHeight = request.noDataHeight.value_or(lowestData.value_or(0));
    const std::int32_t gridLowest = std::min(noDataHeight, lowestData.value_or(noDataHeight));
    // The header is the ground the extent stands for: with keepAspect, the filled cells' ground
    // spread over the whole extent, so the view shows it at true scale.
    const auto side = [](std::optional<std::int32_t> given, bool known, double metres, int cells, int filled) {
        if (given)
            return *given;
        if (!known)
            return DefaultSide;
        try {
            return core::RealToInteger(metres * cells / filled);
        } catch (const core::OverflowError &) {
            throw ImportError("the area's ground size " + number(metres) + " m does not fit the header");
        }
    };
    for (std::size_t tile = 0; tile < results.size(); ++tile) {
        ImportResult &result = results[tile];
        const std::vector<double> &heights = tileHeights[tile];
        core::HeightMatrix &matrix = result.matrix;
        result.noDataHeight = noDataHeight;
        result.lowestHeight = gridLowest;
        result.highestHeight = gridLowest;
        for (int y = 0; y < request.rows; ++y) {
            for (int x = 0; x < request.columns; ++x) {
                std::int32_t &cell = matrix.cell(x, y);
                if (x >= filledColumns || y >= filledRows)
                    cell = gridLowest;
                else if (const double height = heights[static_cast<std::size_t>(y) * filledColumns + x];
                         std::isnan(height))
                    cell = noDataHeight;
                else
                    cell = heightOf(height, x, y);
                result.highestHeight = std::max(result.highestHeight, cell);
            }
        }
        matrix.LastColumn = request.columns - 1;
        matrix.LastRow = request.rows - 1;
        matrix.Width = side(request.width, result.georeferenced, result.groundWidth, request.columns, filledColumns);
        matrix.Length = side(request.length, result.georeferenced, result.groundLength, request.rows, filledRows);
    }
    // One height range for all tiles, as a map's --max and --min take it.
    for (ImportResult &result : results) {
        for (const ImportResult &other : results) {
            result.lowestHeight = std::min(result.lowestHeight, other.lowestHeight);
            result.highestHeight = std::max(result.highestHeight, other.highestHeight);
        }
    }
    return results;
}

ImportResult ImportElevation(const ImportRequest &request)
{
    ImportRequest single = request;
    single.tileColumns = 1;
    single.tileRows = 1;
    return std::move(ImportTiles(single).front());
}

std::array<double, 4> LonLatAround(double longitude, double latitude, double width, double length) noexcept
{
    // The ground size of a small box there, by the same rule as the header's, scaled to the size.
    constexpr double Step = 0.01;
    const auto [across, along] =
        GeographicGroundSize(longitude - Step / 2, latitude - Step / 2, longitude + Step / 2, latitude + Step / 2);
    const double halfWidth = across > 0.0 ? width / across * Step / 2 : 0.0;
    const double halfLength = along > 0.0 ? length / along * Step / 2 : 0.0;
    return {longitude - halfWidth, latitude - halfLength, longitude + halfWidth, latitude + halfLength};
}

} // namespace dem
