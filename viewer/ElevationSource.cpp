// Elevation data in the viewer, through the hillwright-import program (which alone links GDAL).
#include "viewer/ElevationSource.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <string_view>

#include "core/Errors.h"
#include "core/FileNames.h"
#include "platform/FileSystemPath.h"
#include "platform/ProgramFolder.h"

namespace viewer {

namespace {

// Extensions of elevation formats that GDAL reads; any other file needs an import option.
constexpr std::array<std::string_view, 11> ElevationExtensions = {
    ".tif", ".tiff", ".hgt", ".asc", ".dem", ".bil", ".flt", ".img", ".vrt", ".grd", ".nc"};

constexpr std::array<std::pair<const char *, const char *>, 9> ValuedOptions = {{
    {"--window", "Elevation data: the area in source pixels, COL,ROW,COLS,ROWS"},
    {"--bounds", "Elevation data: the area in the source's coordinates, WEST,SOUTH,EAST,NORTH"},
    {"--lonlat", "Elevation data: the area in WGS 84 degrees, WEST,SOUTH,EAST,NORTH"},
    {"--cells", "Elevation data: the grid's size, COLSxROWS, each 1 to 71"},
    {"--resample", "Elevation data: average (default), bilinear, cubic or nearest"},
    {"--fit", "Elevation data: map the area's lowest and highest values onto MIN:MAX"},
    {"--scale", "Elevation data: multiply every value by K"},
    {"--offset", "Elevation data: add B to every value"},
    {"--nodata-height", "Elevation data: the height of no-data cells"},
}};

// The import's message without the program's name in front: the viewer says it in its own place.
std::string importMessage(const QByteArray &standardError)
{
    std::string text = standardError.trimmed().toStdString();
    for (const std::string_view prefix : {"hillwright-cli: ", "hillwright-cli import: "})
        if (text.starts_with(prefix))
            text.erase(0, prefix.size());
    return text;
}

} // namespace

void AddImportOptions(CLI::App &app, std::vector<std::string> &arguments)
{
    for (const auto &[name, help] : ValuedOptions)
        app.add_option_function<std::string>(
               name,
               [&arguments, option = std::string(name)](const std::string &value) {
                   arguments.insert(arguments.end(), {option, value});
               },
               help)
            ->type_name("VALUE");
    app.add_flag_callback(
        "--keep-aspect", [&arguments] { arguments.emplace_back("--keep-aspect"); },
        "Elevation data: keep the area's proportions in the grid");
}

bool IsElevationData(const std::filesystem::path &path, const std::vector<std::string> &importArguments)
{
    if (!importArguments.empty())
        return true;
    const std::string extension = core::PathText(path.extension());
    for (const std::string_view known : ElevationExtensions)
        if (core::EqualIgnoringCase(extension, known))
            return true;
    return false;
}

std::filesystem::path ImportProgram()
{
#ifdef _WIN32
    return platform::FileSystemPath(platform::ExecutableFolder()) / "hillwright-import.exe";
#else
    return platform::FileSystemPath(platform::ExecutableFolder()) / "hillwright-import";
#endif
}

std::string MissingImportMessage()
{
#ifdef _WIN32
    // One folder, no packages: the importer is missing from this copy.
    return "showing elevation data needs hillwright-import.exe beside hillwright-view.exe, which this copy does not "
           "have";
#else
    return "showing elevation data needs the hillwright-import package, which is not installed (apt-get install "
           "hillwright-import)";
#endif
}

void RunImport(const std::filesystem::path &source, const std::vector<std::string> &importArguments,
    const std::filesystem::path &output)
{
    const std::filesystem::path program = ImportProgram();
    if (!std::filesystem::exists(program))
        throw core::Error(core::ErrorNumber::FileNotFound, MissingImportMessage());
    QStringList arguments{platform::QtPath(source)};
    for (const std::string &argument : importArguments)
        arguments << QString::fromStdString(argument);
    arguments << QStringLiteral("-o") << platform::QtPath(output) << QStringLiteral("--force");
    QProcess process;
    process.start(platform::QtPath(program), arguments);
    // A whole 3601 x 3601 tile takes a tenth of a second; a minute means something is stuck.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        throw core::Error(
            core::ErrorNumber::FileAccess, core::PathText(source) + ": the import did not finish in a minute");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const std::string said = importMessage(process.readAllStandardError());
        throw core::Error(core::ErrorNumber::FileAccess,
            said.empty()
                ? core::PathText(source) + ": the import failed (exit " + std::to_string(process.exitCode()) + ")"
                : said);
    }
}

core::HeightMatrix ImportMatrix(const std::filesystem::path &source, const std::vector<std::string> &importArguments)
{
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw core::Error(core::ErrorNumber::FileAccess,
            "cannot make a temporary folder for the import: " + folder.errorString().toStdString());
    const std::filesystem::path matrix = platform::FileSystemPath(folder.path()) / "imported.mtx";
    RunImport(source, importArguments, matrix);
    return core::ReadMatrixFile(matrix);
}

} // namespace viewer
