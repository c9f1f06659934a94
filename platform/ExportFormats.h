// The export formats of a height matrix, one table row each: name, extensions, help line, encoder.
#pragma once

#include <QByteArray>

#include <string>
#include <string_view>
#include <vector>

#include "core/HeightMatrix.h"
#include "core/MatrixExport.h"

namespace platform {

// What an export covers and, for the formats that carry one, where the grid lies.
struct ExportSettings {
    core::ExportArea area = core::ExportArea::Extent;
    core::GridPlacement placement;
};

// One export format. Adding a format is adding a row to ExportFormats(): the command line's
// choices, the extension rule, the help text and the messages all come from the table.
struct ExportFormat {
    std::string name;                    // the --format choice, e.g. "asc"
    std::vector<std::string> extensions; // lower case, without the dot; the first one is the usual one
    std::string help;                    // one line for the help text
    bool usesPlacement = false;          // the format stores GridPlacement (--cellsize applies)
    // Returns the file's bytes; throws ExportError when the bytes cannot be made, std::bad_alloc.
    QByteArray (*encode)(const core::HeightMatrix &matrix, const ExportSettings &settings) = nullptr;
};

// Returns every export format, in the order the help text lists them.
const std::vector<ExportFormat> &ExportFormats();

// Returns the format of that --format name, or nullptr when none has it.
const ExportFormat *FindExportFormat(std::string_view name);

// Returns the format whose extensions hold suffix (any case, without the dot), or nullptr.
const ExportFormat *ExportFormatForSuffix(std::string_view suffix);

} // namespace platform
