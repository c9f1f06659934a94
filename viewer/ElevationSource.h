// Elevation data in the viewer: which files are read through hillwright-import, the import
// options passed on to it, and running it.
#pragma once

#include <QString>
#include <QStringList>

class QProcess;

#include <filesystem>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/HeightMatrix.h"

namespace CLI {
class App;
} // namespace CLI

namespace viewer {

// A failed import: what() in the import's English (as a terminal shows it), worded() in the
// viewer's language from the import's answer as data (its --json error: a code and arguments).
class ImportFailure final : public core::Error {
public:
    ImportFailure(const std::string &english, QString worded)
        : core::Error(core::ErrorNumber::FileAccess, core::Cause{core::Reason::Detail, {english}}),
          m_worded(std::move(worded))
    {
    }
    const QString &worded() const noexcept { return m_worded; }

private:
    QString m_worded;
};

// The viewer's words for an import failure the import answered with code and arguments, about
// source (as the user named it); english when the code is not one the viewer knows.
QString WordImportFailure(
    const QString &source, const QString &code, const QStringList &arguments, const QString &english);

// Adds the import's area, grid and height options (--window, --bounds, --lonlat, --around,
// --area-size, --clip, --cells, --keep-aspect, --resample, --fit, --scale, --offset,
// --nodata-height, --nodata-fill) to app; each one given is appended to arguments as
// hillwright-import takes it (--area-size as its --size: the viewer's --size is the snapshot's).
void AddImportOptions(CLI::App &app, std::vector<std::string> &arguments);

// Whether path is read as elevation data: when import options were given, or its extension
// names a format of elevation data (.tif, .hgt, .asc, .dem ...). Throws nothing.
bool IsElevationData(const std::filesystem::path &path, const std::vector<std::string> &importArguments);

// The sources of one import: one file, or several imported as one mosaic.
using ImportSources = std::vector<std::filesystem::path>;

// How the sources are named to the user: the first one's path, and with several "+ N more"
// (english: in the import's English). Throws nothing but std::bad_alloc.
QString NameSources(const ImportSources &sources);
std::string NameSourcesInEnglish(const ImportSources &sources);

// hillwright-import (hillwright-import.exe on Windows) beside the running executable. Throws nothing.
std::filesystem::path ImportProgram();

// "showing elevation data needs the hillwright-import package, which is not installed ...", on
// Windows "... needs hillwright-import.exe beside hillwright-view.exe ...".
std::string MissingImportMessage();

// Runs hillwright-import on the sources (several: their mosaic) with the import arguments,
// writing output (a .mtx or a .bmp map) whole, an existing one replaced. Throws ImportFailure
// when the import fails, stops, crashes or hangs, core::Error with MissingImportMessage() when
// it is not installed.
void RunImport(
    const ImportSources &sources, const std::vector<std::string> &importArguments, const std::filesystem::path &output);

// Makes SIGTERM, SIGINT and SIGHUP end the viewer's import at once (its whole process group)
// and then the viewer itself, by leaving its event loop with 128 + the signal's number, so that
// every temporary folder is removed on the way out; an import that the viewer's death interrupts
// otherwise (SIGKILL) ends by its parent-death signal. Call once, after the application object
// exists. Throws nothing.
void EndImportWithTheViewer();

// RunImport in parts, for an import that runs while the window goes on: StartImport starts
// process (throws core::Error with MissingImportMessage() when the import is not installed);
// FinishImport, once it finished (or, finished false, timed out), throws ImportFailure when it
// failed; EndImport ends it (its whole process group) and waits for it.
void StartImport(QProcess &process, const ImportSources &sources, const std::vector<std::string> &importArguments,
    const std::filesystem::path &output);
void FinishImport(QProcess &process, const ImportSources &sources, bool finished);
void EndImport(QProcess &process);

// RunImport into a temporary matrix file, read back. Throws as RunImport.
core::HeightMatrix ImportMatrix(const ImportSources &sources, const std::vector<std::string> &importArguments);

} // namespace viewer
