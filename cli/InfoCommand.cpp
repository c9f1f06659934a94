// "hillwright-cli info": what a matrix file holds: header fields, height statistics, file length.
#include "cli/Commands.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "cli/CliSupport.h"
#include "core/HeightMatrix.h"
#include "core/MatrixExport.h"
#include "core/NumberConversions.h"

namespace cli {

namespace {

struct InfoOptions {
    std::string file;
    bool json = false;
};

std::string jsonString(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;  // UTF-8 passes through; JSON text is UTF-8
        }
    }
    return out + '"';
}

std::string jsonArea(const core::HeightMatrix &matrix, core::ExportArea area)
{
    const core::AreaSize size = core::AreaOf(matrix, area);
    const core::HeightStatistics stats = core::StatisticsOf(matrix, area);
    return "{\"columns\":" + std::to_string(size.columns) + ",\"rows\":" + std::to_string(size.rows) +
           ",\"lowest\":" + std::to_string(stats.lowest) + ",\"highest\":" + std::to_string(stats.highest) +
           ",\"mean\":" + core::RealToText(stats.mean) + "}";
}

std::string textArea(const core::HeightMatrix &matrix, core::ExportArea area)
{
    const core::AreaSize size = core::AreaOf(matrix, area);
    const core::HeightStatistics stats = core::StatisticsOf(matrix, area);
    char mean[64];
    std::snprintf(mean, sizeof mean, "%.2f", stats.mean);
    return std::to_string(size.columns) + " x " + std::to_string(size.rows) + " cells, lowest " +
           std::to_string(stats.lowest) + ", highest " + std::to_string(stats.highest) + ", mean " + mean;
}

int runInfo(const InfoOptions &options)
{
    core::HeightMatrix matrix;
    std::uintmax_t fileSize = 0;
    try {
        matrix = core::ReadMatrixFile(options.file);
        std::error_code error;
        fileSize = std::filesystem::file_size(options.file, error);
        if (error)
            fileSize = core::MatrixFileSize;  // read fine, but the size cannot be told (a pipe)
    } catch (const std::exception &error) {
        printError(options.file, reasonOf(error));
        return ExitFailure;
    }

    if (options.json) {
        std::cout << "{\"file\":" << jsonString(options.file) << ",\"fileSize\":" << fileSize
                  << ",\"width\":" << matrix.Width << ",\"length\":" << matrix.Length
                  << ",\"lastColumn\":" << matrix.LastColumn << ",\"lastRow\":" << matrix.LastRow
                  << ",\"extent\":" << jsonArea(matrix, core::ExportArea::Extent)
                  << ",\"grid\":" << jsonArea(matrix, core::ExportArea::FullGrid) << "}\n";
        return ExitOk;
    }
    std::cout << "file: " << options.file << '\n';
    std::cout << "file size: " << fileSize << " bytes";
    if (fileSize > core::MatrixFileSize)
        std::cout << " (" << fileSize - core::MatrixFileSize << " beyond the matrix, ignored)";
    std::cout << '\n';
    std::cout << "width: " << matrix.Width << '\n';
    std::cout << "length: " << matrix.Length << '\n';
    std::cout << "last column: " << matrix.LastColumn << '\n';
    std::cout << "last row: " << matrix.LastRow << '\n';
    std::cout << "extent: " << textArea(matrix, core::ExportArea::Extent) << '\n';
    std::cout << "grid: " << textArea(matrix, core::ExportArea::FullGrid) << '\n';
    return ExitOk;
}

} // namespace

void addInfoCommand(CLI::App &command, int &exitCode)
{
    auto options = std::make_shared<InfoOptions>();
    command.add_option("FILE", options->file, "Matrix file (.mtx)")->required()->type_name("FILE.mtx");
    command.add_flag("--json", options->json, "Print the same as one JSON object");
    command.footer("The extent is columns 0..LastColumn and rows 0..LastRow; the grid is all 71 x 71 cells, "
                    "leftovers of earlier builds included.");
    command.callback([options, &exitCode] { exitCode = runInfo(*options); });
}

} // namespace cli
