// Small elevation rasters written with GDAL's own API: the fixtures of the import's tests and
// the sample valley of the guide's worked example, so that nothing is downloaded.
#pragma once

#include <cpl_string.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sample {

// What a one-band raster is: its size, type, georeferencing and no-data value.
struct RasterLayout {
    int columns = 1;
    int rows = 1;
    GDALDataType type = GDT_Float32;
    std::string driver = "GTiff"; // GTiff, PNG, AAIGrid...: any GDAL writes, straight or as a copy
    int epsg = 0;                 // 0: no coordinate system
    std::optional<std::array<double, 6>> geoTransform;
    std::optional<double> noData;
};

// Writes heights(column, row) for every pixel (the no-data value wherever it gives NaN) as the
// raster at path. Throws std::runtime_error with GDAL's message when it cannot.
inline void WriteRaster(
    const std::filesystem::path &path, const RasterLayout &layout, const std::function<double(int, int)> &heights)
{
    GDALAllRegister();
    GDALDriverH memory = GDALGetDriverByName("MEM");
    GDALDriverH target = GDALGetDriverByName(layout.driver.c_str());
    if (memory == nullptr || target == nullptr)
        throw std::runtime_error("GDAL has no " + layout.driver + " driver");
    GDALDatasetH dataset = GDALCreate(memory, "", layout.columns, layout.rows, 1, layout.type, nullptr);
    if (layout.geoTransform)
        GDALSetGeoTransform(dataset, const_cast<double *>(layout.geoTransform->data()));
    if (layout.epsg != 0) {
        OGRSpatialReferenceH reference = OSRNewSpatialReference(nullptr);
        OSRImportFromEPSG(reference, layout.epsg);
        GDALSetSpatialRef(dataset, reference);
        OSRDestroySpatialReference(reference);
    }
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    if (layout.noData)
        GDALSetRasterNoDataValue(band, *layout.noData);
    std::vector<double> row(static_cast<std::size_t>(layout.columns));
    for (int y = 0; y < layout.rows; ++y) {
        for (int x = 0; x < layout.columns; ++x) {
            const double value = heights(x, y);
            row[static_cast<std::size_t>(x)] = std::isnan(value) && layout.noData ? *layout.noData : value;
        }
        if (GDALRasterIO(band, GF_Write, 0, y, layout.columns, 1, row.data(), layout.columns, 1, GDT_Float64, 0, 0) !=
            CE_None)
            throw std::runtime_error(CPLGetLastErrorMsg());
    }
    GDALDatasetH copy = GDALCreateCopy(target, path.c_str(), dataset, FALSE, nullptr, nullptr, nullptr);
    GDALClose(dataset);
    if (copy == nullptr)
        throw std::runtime_error(std::string("cannot write ") + path.string() + ": " + CPLGetLastErrorMsg());
    GDALClose(copy);
}

// The sample valley: a square tile at 1 arc-second (Int16, EPSG:4326, laid out as an SRTM tile),
// west 7.0 and north 46.1, side pixels across span degrees: a river valley winding north to south
// between two ridges, about 420 m on the valley floor to about 1750 m on the crests. The guide's
// example is the 361 x 361 tile of 0.1 degrees; the benchmark's is a whole 3601 x 3601 degree.
inline void WriteSampleValley(const std::filesystem::path &path, int side = 361, double span = 0.1)
{
    const double step = span / (side - 1);
    RasterLayout layout;
    layout.columns = side;
    layout.rows = side;
    layout.type = GDT_Int16;
    layout.epsg = 4326;
    layout.geoTransform = std::array{7.0 - step / 2, step, 0.0, 46.1 + step / 2, 0.0, -step};
    WriteRaster(path, layout, [side](int x, int y) {
        const double u = x / (side - 1.0); // 0 west .. 1 east
        const double v = y / (side - 1.0); // 0 north .. 1 south
        const double river = 0.5 + 0.12 * std::sin(v * 2.0 * 3.14159265358979 * 1.3);
        const double across = std::abs(u - river);
        const double slope = 1.0 - std::exp(-across * across / 0.02);
        const double ridges = 1150.0 * slope + 180.0 * std::sin(u * 17.0) * std::cos(v * 11.0) * slope;
        return std::round(420.0 + 60.0 * v + ridges);
    });
}

} // namespace sample
