// Fuzzes map pictures: any file's bytes through the picture decoder, the map image, the viewer's conversion and the
// matrix encoding.
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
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

// Colour-at of every cell, read once: the checks compare with these.
using Colours = std::array<std::int32_t, core::CellCount>;

Colours coloursOf(const platform::MapImage &map)
{
    Colours colours{};
    for (int y = 0; y < core::MatrixSide; ++y)
        for (int x = 0; x < core::MatrixSide; ++x)
            colours[std::size_t(core::MatrixSide * y + x)] = map.colourAt(x, y);
    return colours;
}

// The map image holds the picture's top-left corner over the border colour, nothing else.
void checkMapImage(const platform::MapImage &map, const QImage &picture, const Colours &colours)
{
    if (map.image().size() != QSize(core::MatrixSide, core::MatrixSide))
        Fail("the map image is not 71 x 71", "");
    for (int y = 0; y < core::MatrixSide; ++y) {
        for (int x = 0; x < core::MatrixSide; ++x) {
            const std::int32_t colour = colours[std::size_t(core::MatrixSide * y + x)];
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

const core::GradientTable &gradient()
{
    static const core::GradientTable table = greyRamp();
    return table;
}

// A build over the colours with the default texts and the grey ramp: the pass holds each cell's
// true index and the extent the matrix has, the matched cells their heights, and the matrix
// encodes and decodes unchanged.
void checkBuild(const core::MapScan &scan, const core::HeightMatrix &matrix, const Colours &colours)
{
    if (scan.extent.lastColumn != matrix.LastColumn || scan.extent.lastRow != matrix.LastRow)
        Fail("the pass and the build disagree on the extent", "");
    const auto colourAt = [&colours](int x, int y) { return colours[std::size_t(core::MatrixSide * y + x)]; };

    int largest = 0;
    for (int y = 0; y <= matrix.LastRow; ++y)
        for (int x = 0; x <= matrix.LastColumn; ++x)
            largest = std::max(largest, greyIndex(colourAt(x, y)));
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
            const int k = greyIndex(colourAt(x, y));
            if (index != (k >= 0 ? k : core::UnmatchedCell))
                Fail("the pass holds a wrong index", std::to_string(x) + ", " + std::to_string(y));
            if (k >= 0 && matrix.Cells[std::size_t(core::MatrixSide * y + x)] != k * step)
                Fail("a matched cell holds the wrong height", std::to_string(x) + ", " + std::to_string(y));
        }

    // The matrix file's bytes: that WriteMatrixFile writes exactly these is a unit test's.
    if (!(core::DecodeMatrix(core::EncodeMatrix(matrix)) == matrix))
        Fail("DecodeMatrix does not give back the encoded matrix", "");
}

// The viewer's conversion holds a build's properties over the colours it was given, those
// colours, and a mark on exactly the cells whose colour the gradient lacks.
void checkViewerConversion(const platform::ConvertedMap &converted, const Colours &colours)
{
    if (converted.colours != colours)
        Fail("decoding one file twice gives different colours", "");
    checkBuild(converted, converted.matrix, colours);
    const std::vector<bool> marks = platform::UnmatchedCellMarks(converted);
    if (marks.size() != std::size_t(core::CellCount))
        Fail("the viewer's marks do not cover the matrix", std::to_string(marks.size()));
    for (std::size_t cell = 0; cell < marks.size(); ++cell)
        if (marks[cell] != (converted.indices[cell] == core::UnmatchedCell))
            Fail("the viewer marks another cell than the gradient lacks", std::to_string(cell));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    application = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // As the open command reads a file named .bmp, from memory: decoding the bytes is what reading
    // the file does once it has read them (a unit test holds the two together), so no file is
    // written per input.
    const std::span<const unsigned char> bytes(data, size);
    const QString name = QStringLiteral("map.bmp");
    QImage picture;
    try {
        picture = platform::DecodePicture(name, bytes);
    } catch (const platform::PictureError &) {
    }

    if (!picture.isNull()) {
        platform::MapImage map;
        map.show(picture);
        const Colours colours = coloursOf(map);
        checkMapImage(map, picture, colours);
        // The viewer's conversion of a second decoding: the same colours (pixels a file leaves
        // undefined, in cut-short files or skipped runs, read the same every time) and a build.
        QImage again;
        try {
            again = platform::DecodePicture(name, bytes);
        } catch (const platform::PictureError &error) {
            Fail("a second decoding refused what the first read", error.what());
        }
        platform::MapImage second;
        second.show(again);
        const auto converted =
            std::make_unique<platform::ConvertedMap>(platform::ConvertMapImage(second, core::TextFields{}, gradient()));
        checkViewerConversion(*converted, colours);
        return 0;
    }

    // A picture the decoder refused: any format Qt reads of it, found from the content alone,
    // shown on a map image directly and built.
    const QImage other =
        QImage::fromData(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!other.isNull()) {
        platform::MapImage shown;
        shown.show(other);
        const Colours colours = coloursOf(shown);
        checkMapImage(shown, other, colours);
        core::TextFields fields;
        core::HeightMatrix matrix;
        const core::MapScan scan = core::BuildMatrix(fields, shown, gradient(), matrix);
        checkBuild(scan, matrix, colours);
    }
    return 0;
}
