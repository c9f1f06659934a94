// Elevation data in the viewer: which files are read through hillwright-import, the import
// options passed on to it, and running it.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "core/HeightMatrix.h"

namespace viewer {

// Adds the import's area, grid and height options (--window, --bounds, --lonlat, --cells,
// --keep-aspect, --resample, --fit, --scale, --offset, --nodata-height) to app; each one given
// is appended to arguments as hillwright-import takes it.
void AddImportOptions(CLI::App &app, std::vector<std::string> &arguments);

// Whether path is read as elevation data: when import options were given, or its extension
// names a format of elevation data (.tif, .hgt, .asc, .dem ...). Throws nothing.
bool IsElevationData(const std::filesystem::path &path, const std::vector<std::string> &importArguments);

// hillwright-import (hillwright-import.exe on Windows) beside the running executable. Throws nothing.
std::filesystem::path ImportProgram();

// "showing elevation data needs the hillwright-import package, which is not installed ...", on
// Windows "... needs hillwright-import.exe beside hillwright-view.exe ...".
std::string MissingImportMessage();

// Runs hillwright-import on source with the import arguments, writing output (a .mtx or a
// .bmp map) whole, an existing one replaced. Throws core::Error with the import's own message
// (or MissingImportMessage()) when it fails.
void RunImport(const std::filesystem::path &source, const std::vector<std::string> &importArguments,
    const std::filesystem::path &output);

// RunImport into a temporary matrix file, read back. Throws as RunImport.
core::HeightMatrix ImportMatrix(const std::filesystem::path &source, const std::vector<std::string> &importArguments);

} // namespace viewer
