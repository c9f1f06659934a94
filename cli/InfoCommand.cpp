// "hillwright-cli info": what a matrix file holds: header fields, height statistics, file length.
#include "cli/Commands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "cmdline/CommandSupport.h"
#include "core/FileNames.h"
#include "core/HeightMatrix.h"
#include "core/MatrixExport.h"
#include "core/NumberConversions.h"

namespace cli {

namespace {

struct InfoOptions {
    std::string file;
    bool json = false;
};

// The length of the well-formed UTF-8 sequence at the start of bytes, or 0 when it is not one:
// no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t utf8SequenceLength(std::string_view bytes)
{
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80; // the range of the second byte, narrowed where the lead demands
    unsigned char high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong below U+0800
        if (lead == 0xED)
            high = 0x9F; // U+D800..U+DFFF are surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong below U+10000
        if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

// The text as a JSON string. JSON text is UTF-8: well-formed sequences pass through, and a byte
// that begins none (a file name in another encoding) becomes U+FFFD, the replacement character,
// so a strict parser accepts the output. The name shown is then not the file's exact name.
std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
            ++i;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
            ++i;
        } else if (const std::size_t length = utf8SequenceLength(text.substr(i)); length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\\ufffd";
            ++i;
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
    return std::to_string(size.columns) + " x " + std::to_string(size.rows) + " cells, lowest " +
        std::to_string(stats.lowest) + ", highest " + std::to_string(stats.highest) + ", mean " +
        core::FixedText(stats.mean, 2);
}

int runInfo(const InfoOptions &options)
{
    const std::unique_ptr<core::HeightMatrix> read = cmdline::ReadMatrixOrSay(options.file);
    if (!read)
        return cmdline::ExitFailure;
    const core::HeightMatrix &matrix = *read;
    std::error_code error;
    std::uintmax_t fileSize = std::filesystem::file_size(core::PathFromText(options.file), error);
    if (error)
        fileSize = core::MatrixFileSize; // read fine, but the size cannot be told (a pipe)

    if (options.json) {
        std::cout << "{\"file\":" << jsonString(options.file) << ",\"fileSize\":" << fileSize
                  << ",\"width\":" << matrix.Width << ",\"length\":" << matrix.Length
                  << ",\"lastColumn\":" << matrix.LastColumn << ",\"lastRow\":" << matrix.LastRow
                  << ",\"extent\":" << jsonArea(matrix, core::ExportArea::Extent)
                  << ",\"grid\":" << jsonArea(matrix, core::ExportArea::FullGrid) << "}\n";
        return cmdline::ExitOk;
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
    return cmdline::ExitOk;
}

} // namespace

void AddInfoCommand(CLI::App &command, int &exitCode)
{
    auto options = std::make_shared<InfoOptions>();
    command.add_option("FILE", options->file, "Matrix file (.mtx)")->required()->type_name("FILE.mtx");
    command.add_flag("--json", options->json, "Print the same as one JSON object");
    command.footer("The extent is columns 0..LastColumn and rows 0..LastRow; the grid is all 71 x 71 cells, "
                   "leftovers of earlier builds included.");
    command.callback([options, &exitCode] { exitCode = runInfo(*options); });
}

} // namespace cli
