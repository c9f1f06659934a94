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

using fuzz::Fail;

// Created once and never destroyed: Qt cannot be torn down from an exit handler.
QGuiApplication *application = nullptr;

std::int32_t heightAt(const core::HeightMatrix &matrix, int x, int y)
{
    return matrix.Cells[static_cast<std::size_t>(core::MatrixSide * y + x)];
}

// Reads the rows of a text export back as it goes, each row's numbers split by separator: the
// area's heights row after row, every line ended, nothing more. No row is kept, so the check
// allocates nothing.
void checkRows(const core::HeightMatrix &matrix, core::AreaSize size, std::string_view text, char separator)
{
    for (int y = 0; y < size.rows; ++y) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            Fail(text.empty() ? "an export has too few rows" : "an export does not end its last line",
                std::to_string(y));
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        for (int x = 0; x < size.columns; ++x) {
            const std::size_t cut = line.find(separator);
            if ((cut == std::string_view::npos) != (x == size.columns - 1))
                Fail("an export row has the wrong number of cells", std::to_string(y));
            const std::string_view field = line.substr(0, cut);
            std::int32_t value = 0;
            const auto [ptr, error] = std::from_chars(field.data(), field.data() + field.size(), value);
            if (error != std::errc() || ptr != field.data() + field.size())
                Fail("an export holds a field that is not an integer", std::string(field));
            if (value != heightAt(matrix, x, y))
                Fail("an export holds a wrong height", std::to_string(x) + ", " + std::to_string(y));
            line.remove_prefix(cut == std::string_view::npos ? line.size() : cut + 1);
        }
    }
    if (!text.empty())
        Fail("an export has more rows than its area", std::to_string(text.size()) + " bytes more");
}

// Checks the exports of one area: the statistics, a text export (CSV, or the ASCII grid), the raw
// samples, the 16-bit picture and its PNG.
void checkArea(const core::HeightMatrix &matrix, core::ExportArea area, bool asciiGrid)
{
    const core::AreaSize size = core::AreaOf(matrix, area);
    if (size.columns < 1 || size.columns > core::MatrixSide || size.rows < 1 || size.rows > core::MatrixSide)
        Fail("AreaOf gives an area outside the grid", std::to_string(size.columns) + " x " + std::to_string(size.rows));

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
        Fail("the statistics are wrong", std::to_string(stats.lowest) + ".." + std::to_string(stats.highest));

    // The 16-bit scale runs from 0 at the lowest to 65535 at the highest, never falling.
    const core::Scale16 scale = core::Scale16::over(matrix, area);
    if (lowest != highest && (scale(lowest) != 0 || scale(highest) != 65535))
        Fail("the 16-bit scale does not span its range", "");

    // One text export an input, CSV or ASCII grid: they share their row writer, and each walks
    // every cell of the area.
    if (!asciiGrid) {
        const std::string text = core::ToCsv(matrix, area);
        checkRows(matrix, size, text, ',');
    } else {
        core::GridPlacement placement;
        placement.xllCorner = matrix.Width / 4.0;
        placement.yllCorner = matrix.Length / -8.0;
        placement.cellSize = std::ldexp(1.0 + (matrix.Width & 0xFF), (matrix.Length & 0x3F) - 32);
        const std::string text = core::ToAsciiGrid(matrix, area, placement);
        std::string_view grid = text;
        for (const char *key : {"ncols ", "nrows ", "xllcorner ", "yllcorner ", "cellsize "}) {
            if (grid.substr(0, std::string_view(key).size()) != key)
                Fail("the ASCII grid header is out of order", key);
            grid.remove_prefix(grid.find('\n') + 1);
        }
        checkRows(matrix, size, grid, ' ');
    }

    const std::vector<unsigned char> raw = core::ToRaw16(matrix, area);
    if (raw.size() != static_cast<std::size_t>(size.columns * size.rows * 2))
        Fail("the raw export has the wrong size", std::to_string(raw.size()));

    // The 16-bit picture holds the raw samples, and its PNG gives them back.
    const QImage picture = platform::HeightImage16(matrix, area);
    if (picture.format() != QImage::Format_Grayscale16 || picture.size() != QSize(size.columns, size.rows))
        Fail("the height picture has the wrong format or size", "");
    std::uint16_t previous = 0;
    std::int32_t previousHeight = lowest;
    for (int y = 0; y < size.rows; ++y) {
        const auto *line = reinterpret_cast<const std::uint16_t *>(picture.constScanLine(y));
        for (int x = 0; x < size.columns; ++x) {
            const std::size_t i = 2 * static_cast<std::size_t>(size.columns * y + x);
            const std::uint16_t sample = static_cast<std::uint16_t>(raw[i] | raw[i + 1] << 8);
            if (line[x] != sample || sample != scale(heightAt(matrix, x, y)))
                Fail(
                    "the picture, the raw export and the scale disagree", std::to_string(x) + ", " + std::to_string(y));
            const std::int32_t height = heightAt(matrix, x, y);
            if ((height > previousHeight && sample < previous) || (height < previousHeight && sample > previous))
                Fail("the 16-bit scale falls where the heights rise", "");
            previous = sample;
            previousHeight = height;
        }
    }
    const QByteArray png = platform::EncodePng(picture);
    const QImage decoded = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_Grayscale16);
    if (decoded != picture)
        Fail("the 16-bit PNG does not read back as the picture", "");
}

// The viewer follows the file: it loads what the core decodes, or says why it cannot and keeps
// the last matrix that loaded. One document for the process, as the viewer keeps one while the
// file changes under it (a document a file costs a file watcher made and closed per input).
void checkViewer(const std::filesystem::path &path, std::size_t fileSize, const core::HeightMatrix &matrix)
{
    static viewer::MatrixDocument *const document = new viewer::MatrixDocument;
    const bool hadMatrix = document->hasMatrix();
    const core::HeightMatrix before = document->matrix();
    document->open(QString::fromStdString(path.string()));
    if (fileSize < core::MatrixFileSize) {
        if (document->errorText().isEmpty())
            Fail("the viewer took a short file", std::to_string(fileSize));
        if (document->hasMatrix() != hadMatrix || !(document->matrix() == before))
            Fail("a short file changed the viewer's last good matrix", std::to_string(fileSize));
        return;
    }
    if (!document->hasMatrix() || !(document->matrix() == matrix) || !document->errorText().isEmpty())
        Fail("the viewer loaded a different matrix", document->errorText().toStdString());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    application = new QApplication(*argc, *argv);
    fuzz::MakeWorkFolder("matrix");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);

    // A short matrix is refused by the decoder; the rest decodes and encodes back to its bytes.
    const std::vector<std::uint8_t> bytes = fuzz::WholeMatrixBytes(input);
    if (size < core::MatrixFileSize) {
        try {
            (void)core::DecodeMatrix(input);
            Fail("DecodeMatrix took a short matrix", std::to_string(size));
        } catch (const core::FormatError &) {
        }
    }
    const core::HeightMatrix matrix = core::DecodeMatrix(bytes);
    const auto encoded = core::EncodeMatrix(matrix);
    if (!std::equal(encoded.begin(), encoded.end(), bytes.begin()))
        Fail("EncodeMatrix does not give back the decoded bytes", "");

    // Then one of two halves an input, picked by its first byte as the area and the text export
    // are: the exports of the matrix in memory, or the matrix as a file (read by the core and
    // followed by the viewer) and an export written as one. Each half walks every cell.
    const core::ExportArea area = (bytes[0] & 1) != 0 ? core::ExportArea::FullGrid : core::ExportArea::Extent;
    const bool asciiGrid = (bytes[0] & 2) != 0;
    if ((bytes[0] & 4) == 0) {
        checkArea(matrix, area, asciiGrid);
        return 0;
    }

    const std::filesystem::path path = fuzz::WorkFolder() / "map.mtx";
    fuzz::WriteFile(path, input);
    if (size < core::MatrixFileSize) {
        try {
            (void)core::ReadMatrixFile(path);
            Fail("ReadMatrixFile took a short file", std::to_string(size));
        } catch (const core::FormatError &) {
        }
    } else if (!(core::ReadMatrixFile(path) == matrix)) {
        Fail("ReadMatrixFile and DecodeMatrix disagree", "");
    }

    // An export file is written whole.
    const QByteArray text = QByteArray::fromStdString(
        asciiGrid ? core::ToAsciiGrid(matrix, area, core::GridPlacement()) : core::ToCsv(matrix, area));
    const std::filesystem::path exportPath = fuzz::WorkFolder() / "map.txt";
    platform::WriteFileWhole(QString::fromStdString(exportPath.string()), text);
    const auto written = fuzz::ReadFile(exportPath);
    if (QByteArray(reinterpret_cast<const char *>(written.data()), qsizetype(written.size())) != text)
        Fail("the export file does not hold the export", "");

    checkViewer(path, size, matrix);
    return 0;
}
