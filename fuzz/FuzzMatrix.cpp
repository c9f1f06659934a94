// Fuzzes matrix files: decoding, the file reader, the info statistics, every export format and the viewer's document.
#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/Errors.h"
#include "core/HeightMatrix.h"
#include "core/MatrixExport.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MatrixInput.h"
#include "platform/ExportFiles.h"
#include "platform/HeightImages.h"
#include "viewer/MatrixDocument.h"

namespace {

using fuzz::fail;

// Created once and never destroyed: Qt cannot be torn down from an exit handler.
QGuiApplication *application = nullptr;

std::int32_t heightAt(const core::HeightMatrix &matrix, int x, int y)
{
    return matrix.Cells[static_cast<std::size_t>(core::MatrixSide * y + x)];
}

// Reads the rows of a text export back: each row's numbers split by separator.
std::vector<std::vector<std::int32_t>> parseRows(std::string_view text, char separator)
{
    std::vector<std::vector<std::int32_t>> rows;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            fail("an export does not end its last line", "");
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        std::vector<std::int32_t> row;
        while (true) {
            const std::size_t cut = line.find(separator);
            const std::string_view field = line.substr(0, cut);
            std::int32_t value = 0;
            const auto [ptr, error] = std::from_chars(field.data(), field.data() + field.size(), value);
            if (error != std::errc() || ptr != field.data() + field.size())
                fail("an export holds a field that is not an integer", std::string(field));
            row.push_back(value);
            if (cut == std::string_view::npos)
                break;
            line.remove_prefix(cut + 1);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void checkRows(
    const core::HeightMatrix &matrix, core::AreaSize size, const std::vector<std::vector<std::int32_t>> &rows)
{
    if (rows.size() != static_cast<std::size_t>(size.rows))
        fail("an export has the wrong number of rows", std::to_string(rows.size()));
    for (int y = 0; y < size.rows; ++y) {
        if (rows[static_cast<std::size_t>(y)].size() != static_cast<std::size_t>(size.columns))
            fail("an export row has the wrong number of cells", std::to_string(y));
        for (int x = 0; x < size.columns; ++x)
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != heightAt(matrix, x, y))
                fail("an export holds a wrong height", std::to_string(x) + ", " + std::to_string(y));
    }
}

void checkArea(const core::HeightMatrix &matrix, core::ExportArea area)
{
    const core::AreaSize size = core::AreaOf(matrix, area);
    if (size.columns < 1 || size.columns > core::MatrixSide || size.rows < 1 || size.rows > core::MatrixSide)
        fail("AreaOf gives an area outside the grid", std::to_string(size.columns) + " x " + std::to_string(size.rows));

    // The info statistics: true lowest, highest and a mean between them.
    const core::HeightStatistics stats = core::StatisticsOf(matrix, area);
    std::int32_t lowest = heightAt(matrix, 0, 0);
    std::int32_t highest = lowest;
    for (int y = 0; y < size.rows; ++y)
        for (int x = 0; x < size.columns; ++x) {
            lowest = std::min(lowest, heightAt(matrix, x, y));
            highest = std::max(highest, heightAt(matrix, x, y));
        }
    if (stats.lowest != lowest || stats.highest != highest || stats.cellCount != size.columns * size.rows ||
        !(stats.mean >= lowest && stats.mean <= highest))
        fail("the statistics are wrong", std::to_string(stats.lowest) + ".." + std::to_string(stats.highest));

    // The 16-bit scale runs from 0 at the lowest to 65535 at the highest, never falling.
    const core::Scale16 scale = core::Scale16::over(matrix, area);
    if (lowest != highest && (scale(lowest) != 0 || scale(highest) != 65535))
        fail("the 16-bit scale does not span its range", "");

    const std::string csv = core::ToCsv(matrix, area);
    checkRows(matrix, size, parseRows(csv, ','));

    core::GridPlacement placement;
    placement.xllCorner = matrix.Width / 4.0;
    placement.yllCorner = matrix.Length / -8.0;
    placement.cellSize = std::ldexp(1.0 + (matrix.Width & 0xFF), (matrix.Length & 0x3F) - 32);
    const std::string gridText = core::ToAsciiGrid(matrix, area, placement);
    std::string_view grid = gridText;
    for (const char *key : {"ncols ", "nrows ", "xllcorner ", "yllcorner ", "cellsize "}) {
        if (grid.substr(0, std::string_view(key).size()) != key)
            fail("the ASCII grid header is out of order", key);
        grid.remove_prefix(grid.find('\n') + 1);
    }
    checkRows(matrix, size, parseRows(grid, ' '));

    const std::vector<unsigned char> raw = core::ToRaw16(matrix, area);
    if (raw.size() != static_cast<std::size_t>(size.columns * size.rows * 2))
        fail("the raw export has the wrong size", std::to_string(raw.size()));

    // The 16-bit picture holds the raw samples, and its PNG gives them back.
    const QImage picture = platform::HeightImage16(matrix, area);
    if (picture.format() != QImage::Format_Grayscale16 || picture.size() != QSize(size.columns, size.rows))
        fail("the height picture has the wrong format or size", "");
    std::uint16_t previous = 0;
    std::int32_t previousHeight = lowest;
    for (int y = 0; y < size.rows; ++y) {
        const auto *line = reinterpret_cast<const std::uint16_t *>(picture.constScanLine(y));
        for (int x = 0; x < size.columns; ++x) {
            const std::size_t i = 2 * static_cast<std::size_t>(size.columns * y + x);
            const std::uint16_t sample = static_cast<std::uint16_t>(raw[i] | raw[i + 1] << 8);
            if (line[x] != sample || sample != scale(heightAt(matrix, x, y)))
                fail(
                    "the picture, the raw export and the scale disagree", std::to_string(x) + ", " + std::to_string(y));
            const std::int32_t height = heightAt(matrix, x, y);
            if ((height > previousHeight && sample < previous) || (height < previousHeight && sample > previous))
                fail("the 16-bit scale falls where the heights rise", "");
            previous = sample;
            previousHeight = height;
        }
    }
    const QByteArray png = platform::EncodePng(picture);
    const QImage decoded = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_Grayscale16);
    if (decoded != picture)
        fail("the 16-bit PNG does not read back as the picture", "");
}

// The viewer follows the file: it loads what the core decodes, or says why it cannot.
void checkViewer(const std::filesystem::path &path, std::size_t fileSize, const core::HeightMatrix &matrix)
{
    viewer::MatrixDocument document;
    document.open(QString::fromStdString(path.string()));
    if (fileSize < core::MatrixFileSize) {
        if (document.hasMatrix() || document.errorText().isEmpty())
            fail("the viewer took a short file", std::to_string(fileSize));
        return;
    }
    if (!document.hasMatrix() || !(document.matrix() == matrix))
        fail("the viewer loaded a different matrix", document.errorText().toStdString());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    application = new QApplication(*argc, *argv);
    fuzz::makeWorkFolder("matrix");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    const std::filesystem::path path = fuzz::workFolder() / "map.mtx";
    fuzz::writeFile(path, input);

    // A short file is refused, by the decoder and by the file reader alike.
    const std::vector<std::uint8_t> bytes = fuzz::wholeMatrixBytes(input);
    if (size < core::MatrixFileSize) {
        try {
            (void)core::DecodeMatrix(input);
            fail("DecodeMatrix took a short matrix", std::to_string(size));
        } catch (const core::FormatError &) {
        }
        try {
            (void)core::ReadMatrixFile(path);
            fail("ReadMatrixFile took a short file", std::to_string(size));
        } catch (const core::FormatError &) {
        }
    }
    const core::HeightMatrix matrix = core::DecodeMatrix(bytes);
    if (size >= core::MatrixFileSize && !(core::ReadMatrixFile(path) == matrix))
        fail("ReadMatrixFile and DecodeMatrix disagree", "");
    const auto encoded = core::EncodeMatrix(matrix);
    if (!std::equal(encoded.begin(), encoded.end(), bytes.begin()))
        fail("EncodeMatrix does not give back the decoded bytes", "");

    // One area an input: each export walks every cell of it, and both areas together cost twice.
    checkArea(matrix, (bytes[0] & 1) != 0 ? core::ExportArea::FullGrid : core::ExportArea::Extent);

    // An export file is written whole.
    const QByteArray csv = QByteArray::fromStdString(core::ToCsv(matrix, core::ExportArea::Extent));
    const std::filesystem::path exportPath = fuzz::workFolder() / "map.csv";
    platform::WriteFileWhole(QString::fromStdString(exportPath.string()), csv);
    const auto written = fuzz::readFile(exportPath);
    if (QByteArray(reinterpret_cast<const char *>(written.data()), qsizetype(written.size())) != csv)
        fail("the export file does not hold the export", "");

    checkViewer(path, size, matrix);
    return 0;
}
