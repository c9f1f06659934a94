// The export format table: each format's names, help line and encoder in one row.
#include "platform/ExportFormats.h"

#include "core/FileNames.h"
#include "platform/ExportFiles.h"
#include "platform/HeightImages.h"

namespace platform {

namespace {

QByteArray bytesOf(const std::string &text)
{
    return QByteArray::fromStdString(text);
}

QByteArray encodePng(const core::HeightMatrix &matrix, const ExportSettings &settings)
{
    // Only settings.area is read here; the placement is ignored, which is why the table row has
    // usesPlacement false.
    return EncodePng(HeightImage16(matrix, settings.area));
}

QByteArray encodeAsciiGrid(const core::HeightMatrix &matrix, const ExportSettings &settings)
{
    return bytesOf(core::ToAsciiGrid(matrix, settings.area, settings.placement));
}

QByteArray encodeCsv(const core::HeightMatrix &matrix, const ExportSettings &settings)
{
    return bytesOf(core::ToCsv(matrix, settings.area));
}

QByteArray encodeRaw16(const core::HeightMatrix &matrix, const ExportSettings &settings)
{
    const std::vector<unsigned char> raw = core::ToRaw16(matrix, settings.area);
    // Copies the samples, as raw is destroyed on return; the explicit size keeps zero bytes from
    // ending the data early.
    return QByteArray(reinterpret_cast<const char *>(raw.data()), static_cast<qsizetype>(raw.size()));
}

} // namespace

const std::vector<ExportFormat> &ExportFormats()
{
    // Built once, at the first call, and kept until the program ends, so the row pointers the two
    // lookups return stay valid and must not be deleted. Each row follows the field order of
    // ExportFormat.
    static const std::vector<ExportFormat> formats = {
        {"png", {"png"}, "16-bit greyscale PNG, heights scaled from the lowest (0) to the highest (65535)", false,
            encodePng},
        {"asc", {"asc"}, "ESRI ASCII grid (GIS, GDAL), the exact heights; --cellsize sets its cell size", true,
            encodeAsciiGrid},
        {"csv", {"csv"}, "CSV, the exact heights, one line per row, no header", false, encodeCsv},
        {"raw", {"raw"}, "raw 16-bit little-endian samples scaled as the PNG, no header", false, encodeRaw16},
    };
    return formats;
}

// The comparison is exact: "PNG" gives nullptr here, while ExportFormatForSuffix("PNG") finds the
// png row.
const ExportFormat *FindExportFormat(std::string_view name)
{
    for (const ExportFormat &format : ExportFormats())
        if (format.name == name)
            return &format;
    return nullptr;
}

const ExportFormat *ExportFormatForSuffix(std::string_view suffix)
{
    // The first row holding the extension wins, so an extension repeated in a later row would
    // never reach that row. A suffix with its dot, ".png", matches nothing.
    for (const ExportFormat &format : ExportFormats())
        for (const std::string &extension : format.extensions)
            if (core::EqualIgnoringCase(extension, suffix))
                return &format;
    return nullptr;
}

} // namespace platform
