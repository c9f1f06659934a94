// Fuzzes map pictures: any file bytes through the picture loader, the map image, a build and the matrix file.
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"
#include "fuzz/FuzzSupport.h"
#include "platform/MapConversion.h"
#include "platform/MapImage.h"

namespace {

using fuzz::Fail;

// Created once and never destroyed: Qt cannot be torn down from an exit handler.
QGuiApplication *application = nullptr;

// The default gradient: a grey ramp, entry k = bytes k, k, k, 0.
core::GradientTable greyRamp()
{
    core::GradientTable table;
    for (int k = 0; k < core::GradientEntries; ++k)
        table.Entries[static_cast<std::size_t>(k)] = k | k << 8 | k << 16;
    return table;
}

// The map image holds the picture's top-left corner over the border colour, nothing else.
void checkMapImage(const platform::MapImage &map, const QImage &picture)
{
    if (map.image().size() != QSize(core::MatrixSide, core::MatrixSide))
        Fail("the map image is not 71 x 71", "");
    for (int y = 0; y < core::MatrixSide; ++y) {
        for (int x = 0; x < core::MatrixSide; ++x) {
            const std::int32_t colour = map.colourAt(x, y);
            if ((colour & 0xFF000000) != 0)
                Fail("colour-at has a top byte", std::to_string(colour));
            const bool covered = x < picture.width() && y < picture.height();
            if (!covered && colour != core::BorderColour)
                Fail(
                    "a pixel no picture covers is not the border colour", std::to_string(x) + ", " + std::to_string(y));
        }
    }
}

// The grey ramp's index of a colour, from the colour alone: an oracle independent of the lookup.
int greyIndex(std::int32_t colour)
{
    const int k = colour & 0xFF;
    return colour == (k | k << 8 | k << 16) ? k : -1;
}

// A build from the map, then the matrix file: the pass holds each cell's true index, the matched
// cells their heights, and the file exactly the encoded matrix.
const core::GradientTable &gradient()
{
    static const core::GradientTable table = greyRamp();
    return table;
}

// What a build gives: the matrix and its pass over the map.
struct Built {
    core::HeightMatrix matrix;
    core::MapScan scan;
};

// Returns what it built.
Built buildAndWrite(const platform::MapImage &map)
{
    const core::GradientTable &gradient = ::gradient();
    core::TextFields fields;
    core::HeightMatrix matrix;
    const core::MapScan scan = core::BuildMatrix(fields, map, gradient, matrix);
    if (scan.extent.lastColumn != matrix.LastColumn || scan.extent.lastRow != matrix.LastRow)
        Fail("the pass and the build disagree on the extent", "");

    int largest = 0;
    for (int y = 0; y <= matrix.LastRow; ++y)
        for (int x = 0; x <= matrix.LastColumn; ++x)
            largest = std::max(largest, greyIndex(map.colourAt(x, y)));
    if (scan.largestIndex != largest)
        Fail("the pass has the wrong largest index", std::to_string(scan.largestIndex));
    // Default texts: span 300 spread over the largest index found.
    const int step = largest == 0 ? 1 : 300 / largest;
    for (int y = 0; y < core::MatrixSide; ++y)
        for (int x = 0; x < core::MatrixSide; ++x) {
            const std::int16_t index = scan.indices[static_cast<std::size_t>(core::MatrixSide * y + x)];
            if (x > matrix.LastColumn || y > matrix.LastRow) {
                if (index != core::OutsideMap)
                    Fail("a cell outside the map has an index", std::to_string(x) + ", " + std::to_string(y));
                continue;
            }
            const int k = greyIndex(map.colourAt(x, y));
            if (index != (k >= 0 ? k : core::UnmatchedCell))
                Fail("the pass holds a wrong index", std::to_string(x) + ", " + std::to_string(y));
            if (k >= 0 && matrix.cell(x, y) != k * step)
                Fail("a matched cell holds the wrong height", std::to_string(x) + ", " + std::to_string(y));
        }

    const auto bytes = core::EncodeMatrix(matrix);
    if (!(core::DecodeMatrix(bytes) == matrix))
        Fail("DecodeMatrix does not give back the encoded matrix", "");
    const std::filesystem::path path = fuzz::WorkFolder() / "map.mtx";
    core::WriteMatrixFile(matrix, path);
    const auto written = fuzz::ReadFile(path);
    if (written.size() != core::MatrixFileSize || !std::equal(written.begin(), written.end(), bytes.begin()))
        Fail("the matrix file does not hold the encoded matrix", std::to_string(written.size()) + " bytes");
    return {matrix, scan};
}

// The viewer's in-memory conversion agrees with a build over the map image: the matrix, each
// cell's colour and index, and a mark on exactly the cells whose colour the gradient lacks.
void checkViewerConversion(const platform::ConvertedMap &converted, const platform::MapImage &map, const Built &built)
{
    if (!(converted.matrix == built.matrix))
        Fail("the viewer's conversion gives another matrix", "");
    const core::MapScan &scan = built.scan;
    if (!(static_cast<const core::MapScan &>(converted) == scan))
        Fail("the viewer's conversion gives another pass over the map", "");
    const std::vector<bool> marks = platform::UnmatchedCellMarks(converted);
    if (marks.size() != std::size_t(core::CellCount))
        Fail("the viewer's marks do not cover the matrix", std::to_string(marks.size()));
    for (int y = 0; y < core::MatrixSide; ++y)
        for (int x = 0; x < core::MatrixSide; ++x) {
            const std::size_t cell = std::size_t(core::MatrixSide * y + x);
            if (converted.colours[cell] != map.colourAt(x, y))
                Fail("loading one file twice gives different colours", std::to_string(x) + ", " + std::to_string(y));
            if (marks[cell] != (scan.indices[cell] == core::UnmatchedCell))
                Fail("the viewer marks another cell than the gradient lacks",
                    std::to_string(x) + ", " + std::to_string(y));
        }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    application = new QGuiApplication(*argc, *argv);
    fuzz::MakeWorkFolder("picture");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    // As the open command reads it: a .bmp file through the loader, which refuses huge claims.
    const std::filesystem::path path = fuzz::WorkFolder() / "map.bmp";
    fuzz::WriteFile(path, std::span<const std::uint8_t>(data, size));
    platform::MapImage map;
    const std::int32_t before = map.colourAt(0, 0);
    QImage picture;
    try {
        picture = platform::ReadPicture(QString::fromStdString(path.string()));
    } catch (const platform::PictureError &) {
    }
    try {
        map.load(QString::fromStdString(path.string()));
        if (picture.isNull())
            Fail("load accepted what ReadPicture refused", "");
    } catch (const platform::PictureError &) {
        if (!picture.isNull())
            Fail("load refused what ReadPicture read", "");
        if (map.colourAt(0, 0) != before)
            Fail("a failed load changed the map image", "");
    }
    checkMapImage(map, picture);
    const Built built = buildAndWrite(map);
    // The viewer's conversion of the same file: the same matrix, pass, colours and marks. Its
    // second load also holds pixels a file leaves undefined (cut-short files, skipped runs) to
    // reading the same every time.
    try {
        const platform::ConvertedMap converted =
            platform::ConvertMapFile(QString::fromStdString(path.string()), core::TextFields{}, gradient());
        if (picture.isNull())
            Fail("the viewer's conversion accepted what ReadPicture refused", "");
        checkViewerConversion(converted, map, built);
    } catch (const platform::PictureError &) {
        if (!picture.isNull())
            Fail("the viewer's conversion refused what ReadPicture read", "");
    }

    // Any format Qt reads, found from the content alone and shown on a map image directly.
    const QImage other = QImage::fromData(bytes);
    if (!other.isNull()) {
        platform::MapImage shown;
        shown.show(other);
        checkMapImage(shown, other);
        // A picture the loader read has been through a build above already.
        if (picture.isNull())
            buildAndWrite(shown);
    }
    return 0;
}
