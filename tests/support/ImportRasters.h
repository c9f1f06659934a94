// The rasters the import's tests lay out: a ground of 30 m pixels in UTM zone 33N, written whole
// or cut into tiles, and an SRTM tile; and points moved between coordinate systems.
#pragma once

#include <ogr_srs_api.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>

#include "examples/dem/SampleRasters.h"

namespace testsupport {

// The layout of a raster of columns x rows pixels of 30 m whose pixel (0, 0) is pixel (x0, y0)
// of the test ground. The ground's top-left corner lies at easting 497000, northing 5000000 of
// EPSG:32633 (UTM zone 33N, or the same numbers in epsg), so the zone's central meridian runs
// through its column 100. Float32, no no-data value.
inline sample::RasterLayout UtmLayout(int columns, int rows, int x0 = 0, int y0 = 0, int epsg = 32633)
{
    sample::RasterLayout layout;
    layout.columns = columns;
    layout.rows = rows;
    layout.epsg = epsg;
    layout.geoTransform = std::array{497000.0 + 30.0 * x0, 30.0, 0.0, 5000000.0 - 30.0 * y0, 0.0, -30.0};
    return layout;
}

// Writes the pixels x0..x1 - 1, y0..y1 - 1 of a model of the test ground, heights(x, y) at its
// pixel (x, y), as a raster of their own at path, georeferenced where they lie (UtmLayout), with
// noData as its no-data value (for the NaN heights) when one is given. Throws what
// sample::WriteRaster throws.
inline void WriteUtmPart(const std::filesystem::path &path, const std::function<double(int, int)> &heights, int x0,
    int y0, int x1, int y1, std::optional<double> noData = std::nullopt, int epsg = 32633)
{
    sample::RasterLayout layout = UtmLayout(x1 - x0, y1 - y0, x0, y0, epsg);
    layout.noData = noData;
    sample::WriteRaster(path, layout, [&heights, x0, y0](int x, int y) { return heights(x0 + x, y0 + y); });
}

// The layout of the SRTM tile N45E007 as its file of that name (N45E007.hgt) holds it: 1201 x 1201
// Int16 pixels of 3 arc-seconds centred on the degrees 7..8 E, 45..46 N of EPSG:4326, the
// corner ones on the whole degrees. No no-data value.
inline sample::RasterLayout SrtmTileLayout()
{
    sample::RasterLayout layout;
    layout.columns = 1201;
    layout.rows = 1201;
    layout.type = GDT_Int16;
    layout.driver = "SRTMHGT";
    layout.epsg = 4326;
    const double step = 1.0 / 1200;
    layout.geoTransform = std::array{7.0 - step / 2, step, 0.0, 46.0 + step / 2, 0.0, -step};
    return layout;
}

// Moves points from one EPSG coordinate system to another, x (easting, longitude) before y
// whatever order the systems' own axes have.
class EpsgTransform final {
public:
    EpsgTransform(int fromEpsg, int toEpsg)
        : m_from(OSRNewSpatialReference(nullptr)), m_to(OSRNewSpatialReference(nullptr))
    {
        OSRImportFromEPSG(m_from, fromEpsg);
        OSRImportFromEPSG(m_to, toEpsg);
        OSRSetAxisMappingStrategy(m_from, OAMS_TRADITIONAL_GIS_ORDER);
        OSRSetAxisMappingStrategy(m_to, OAMS_TRADITIONAL_GIS_ORDER);
        m_transform = OCTNewCoordinateTransformation(m_from, m_to);
    }
    EpsgTransform(const EpsgTransform &) = delete;
    EpsgTransform &operator=(const EpsgTransform &) = delete;
    ~EpsgTransform()
    {
        OCTDestroyCoordinateTransformation(m_transform);
        OSRDestroySpatialReference(m_from);
        OSRDestroySpatialReference(m_to);
    }

    // Moves the count points (xs[i], ys[i]) into the target system in place; false when GDAL
    // could not move every one.
    bool operator()(int count, double *xs, double *ys) const
    {
        return m_transform != nullptr && OCTTransform(m_transform, count, xs, ys, nullptr) == TRUE;
    }

private:
    OGRSpatialReferenceH m_from;
    OGRSpatialReferenceH m_to;
    OGRCoordinateTransformationH m_transform = nullptr;
};

} // namespace testsupport
