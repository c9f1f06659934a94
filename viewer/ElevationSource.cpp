// Elevation data in the viewer, through the hillwright-import program (which alone links GDAL).
#include "viewer/ElevationSource.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QStringList>
#include <QTemporaryDir>

#include <CLI/CLI.hpp>

#include <array>
#include <atomic>
#include <csignal>
#include <string_view>

#ifndef _WIN32
#include <sys/prctl.h>
#include <unistd.h>
#endif

#include "core/ElevationFormats.h"
#include "core/Errors.h"
#include "core/FileNames.h"
#include "platform/FileSystemPath.h"
#include "platform/ProgramFolder.h"

namespace viewer {

namespace {

// What the user is told when the importer is missing: on Linux its package, on Windows the
// program that belongs beside the viewer (one folder, no packages).
#ifdef _WIN32
constexpr core::Reason MissingImportReason = core::Reason::ImportMissingBeside;
#else
constexpr core::Reason MissingImportReason = core::Reason::ImportMissing;
#endif

// An import option the viewer passes on: its name here, its name to the import (the viewer's own
// --size is the snapshot's, so the area's size is --area-size), what its value looks like, its help.
struct ImportOption {
    const char *name;
    const char *importName;
    const char *valueName;
    const char *help;
};

constexpr std::array<ImportOption, 12> ValuedOptions = {{
    {"--window", "--window", "COL,ROW,COLS,ROWS", "Elevation data: the area in source pixels (of the mosaic)"},
    {"--bounds", "--bounds", "WEST,SOUTH,EAST,NORTH", "Elevation data: the area in the source's coordinates"},
    {"--lonlat", "--lonlat", "WEST,SOUTH,EAST,NORTH", "Elevation data: the area in WGS 84 degrees"},
    {"--around", "--around", "LON,LAT", "Elevation data: the area by its centre in WGS 84 degrees (with --area-size)"},
    {"--area-size", "--size", "KM[xKM]",
        "Elevation data: the size of the --around area in kilometres on the ground, square or east-west x "
        "north-south"},
    {"--cells", "--cells", "COLSxROWS", "Elevation data: the grid's size, each 1 to 71 (default 71x71)"},
    {"--resample", "--resample", "METHOD",
        "Elevation data: average, bilinear, cubic or nearest (default: bilinear when the area has fewer pixels than "
        "cells on both axes, else average)"},
    {"--fit", "--fit", "MIN:MAX", "Elevation data: map the area's lowest and highest values onto MIN..MAX"},
    {"--scale", "--scale", "K", "Elevation data: multiply every value by K"},
    {"--offset", "--offset", "B", "Elevation data: add B to every value"},
    {"--nodata-height", "--nodata-height", "H",
        "Elevation data: the height of no-data cells (default: the area's lowest height)"},
    {"--nodata-fill", "--nodata-fill", "FILL",
        "Elevation data: interpolate (no-data cells filled from the heights around them) or lowest (default)"},
}};

#ifndef _WIN32
// The import under way, for a signal that ends the viewer to end it too; 0 when there is none.
std::atomic<pid_t> runningImport{0};
std::atomic<int> endingSignal{0};
int signalPipe[2] = {-1, -1};

void endOnSignal(int signalNumber)
{
    const int saved = errno;
    endingSignal = signalNumber;
    if (const pid_t child = runningImport.load(); child > 0)
        ::kill(-child, SIGKILL); // its process group: the import and anything it started
    if (signalPipe[1] >= 0) {
        const char byte = static_cast<char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    }
    errno = saved;
}
#endif

} // namespace

QString WordImportFailure(
    const QString &source, const QString &code, const QStringList &arguments, const QString &english)
{
    const QString first = arguments.value(0);
    const QString second = arguments.value(1);
    if (code == QLatin1String("not-regular-file"))
        return QCoreApplication::translate(
            "viewer::ImportFailure", "%1: %2 is not a regular file, and the import reads only regular files")
            .arg(source, first);
    if (code == QLatin1String("outside-folder"))
        return QCoreApplication::translate(
            "viewer::ImportFailure", "%1: %2 lies outside the source's folder, and the import reads nothing else")
            .arg(source, first);
    if (code == QLatin1String("vrt-source-outside"))
        return QCoreApplication::translate("viewer::ImportFailure",
            "%1: its source %2 lies outside the VRT's folder %3. To import tiles kept elsewhere, open "
            "them themselves.")
            .arg(source, second, arguments.value(2));
    if (code == QLatin1String("nested-vrt"))
        return QCoreApplication::translate("viewer::ImportFailure",
            "%1: %2 is a VRT that another file leads to; a VRT is read only when it is the file opened")
            .arg(source, first);
    if (code == QLatin1String("network"))
        return QCoreApplication::translate(
            "viewer::ImportFailure", "%1: %2 is on the network, which the import never reaches")
            .arg(source, first);
    if (code == QLatin1String("virtual-file-system"))
        return QCoreApplication::translate(
            "viewer::ImportFailure", "%1: %2 is on one of GDAL's virtual file systems, which the import never reads")
            .arg(source, first);
    if (code == QLatin1String("vrt-source-syntax"))
        return QCoreApplication::translate(
            "viewer::ImportFailure", "%1: its source %2 is not a plain file name, and the import reads only files")
            .arg(source, first);
    if (code == QLatin1String("raw-band"))
        return QCoreApplication::translate("viewer::ImportFailure",
            "%1 holds a raw band, which would copy another file's bytes; the import does not read raw bands")
            .arg(source);
    if (code == QLatin1String("too-many-pixels"))
        return QCoreApplication::translate("viewer::ImportFailure",
            "%1: the area holds %2 source pixels, more than the %3 an import reads; give a smaller area "
            "with --window or --bounds")
            .arg(source, first, second);
    if (code == QLatin1String("not-raster"))
        return QCoreApplication::translate("viewer::ImportFailure", "%1 is not elevation data the import reads")
            .arg(source);
    if (code == QLatin1String("crashed"))
        return QCoreApplication::translate("viewer::ImportFailure", "%1: the import crashed (signal %2)")
            .arg(source, first);
    if (code == QLatin1String("stopped"))
        return QCoreApplication::translate("viewer::ImportFailure", "%1: the import was stopped").arg(source);
    if (code == QLatin1String("hung"))
        return QCoreApplication::translate("viewer::ImportFailure", "%1: the import did not finish in a minute")
            .arg(source);
    return english;
}

void EndImportWithTheViewer()
{
#ifndef _WIN32
    if (signalPipe[0] >= 0 || ::pipe(signalPipe) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = endOnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
    // Back in the event loop, the viewer ends as it does when its window closes: every temporary
    // folder removed on the way out.
    if (QCoreApplication::instance() != nullptr) {
        auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [] {
            char byte = 0;
            [[maybe_unused]] const ssize_t read = ::read(signalPipe[0], &byte, 1);
            QCoreApplication::exit(128 + endingSignal.load());
        });
    }
#endif
}

void AddImportOptions(CLI::App &app, std::vector<std::string> &arguments)
{
    for (const ImportOption &option : ValuedOptions)
        app.add_option_function<std::string>(
               option.name,
               [&arguments, name = std::string(option.importName)](const std::string &value) {
                   arguments.insert(arguments.end(), {name, value});
               },
               option.help)
            ->type_name(option.valueName);
    // The one pair that only works together, refused here as the import would refuse it.
    app.get_option("--around")->needs(app.get_option("--area-size"));
    app.get_option("--area-size")->needs(app.get_option("--around"));
    app.add_flag_callback(
        "--keep-aspect", [&arguments] { arguments.emplace_back("--keep-aspect"); },
        "Elevation data: keep the area's proportions in the grid");
    app.add_flag_callback(
        "--clip", [&arguments] { arguments.emplace_back("--clip"); },
        "Elevation data: cut an area that reaches past the source to it, instead of refusing it");
}

bool IsElevationData(const std::filesystem::path &path, const std::vector<std::string> &importArguments)
{
    if (!importArguments.empty())
        return true;
    // The importer's table of formats decides; a zipped SRTM tile by its whole ending.
    return dem::IsElevationExtension(core::PathText(path.extension())) ||
        core::HasExtension(core::PathText(path.filename()), ".hgt.zip");
}

QString NameSources(const ImportSources &sources)
{
    QString first = sources.empty() ? QString() : platform::QtPath(sources.front());
    if (sources.size() < 2)
        return first;
    return QCoreApplication::translate("viewer::ImportSources", "%1 + %2 more").arg(first).arg(sources.size() - 1);
}

std::string NameSourcesInEnglish(const ImportSources &sources)
{
    const std::string first = sources.empty() ? std::string() : core::PathText(sources.front());
    return sources.size() < 2 ? first : first + " + " + std::to_string(sources.size() - 1) + " more";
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
    return core::ReasonEnglish(MissingImportReason);
}

void StartImport(QProcess &process, const ImportSources &sources, const std::vector<std::string> &importArguments,
    const std::filesystem::path &output)
{
    const std::filesystem::path program = ImportProgram();
    if (!std::filesystem::exists(program))
        throw core::Error(core::ErrorNumber::FileNotFound, MissingImportReason);
    QStringList arguments;
    for (const std::filesystem::path &source : sources)
        arguments << platform::QtPath(source);
    for (const std::string &argument : importArguments)
        arguments << QString::fromStdString(argument);
    arguments << QStringLiteral("-o") << platform::QtPath(output) << QStringLiteral("--force")
              << QStringLiteral("--json");
#ifndef _WIN32
    // The import ends with the viewer however it ends: killed, it takes the import along (the
    // parent-death signal follows the thread that started the child, the window's, which lives
    // as long as the viewer); told to end, it ends the import's process group first.
    const pid_t viewer = ::getpid();
    process.setChildProcessModifier([viewer] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != viewer)
            ::_exit(127); // the viewer ended before the signal was set
    });
#endif
    process.start(platform::QtPath(program), arguments);
#ifndef _WIN32
    runningImport = static_cast<pid_t>(process.processId());
    if (endingSignal.load() != 0 && runningImport > 0)
        ::kill(-runningImport, SIGKILL); // the signal came while the import started
#endif
}

void EndImport(QProcess &process)
{
#ifndef _WIN32
    if (const pid_t child = static_cast<pid_t>(process.processId()); child > 0)
        ::kill(-child, SIGKILL);
#endif
    process.kill();
    process.waitForFinished();
#ifndef _WIN32
    runningImport = 0;
#endif
}

void FinishImport(QProcess &process, const ImportSources &sources, bool finished)
{
#ifndef _WIN32
    runningImport = 0;
#endif
    QString shown = NameSources(sources);
    std::string source = NameSourcesInEnglish(sources);
    const auto fail = [&shown](const std::string &english, const QString &code, const QStringList &values) {
        throw ImportFailure(english, WordImportFailure(shown, code, values, QString::fromStdString(english)));
    };
    if (!finished) {
        EndImport(process);
        fail(source + ": the import did not finish in a minute", QStringLiteral("hung"), {});
    }
#ifndef _WIN32
    if (endingSignal.load() != 0)
        fail(source + ": the import was stopped", QStringLiteral("stopped"), {});
#endif
    if (process.exitStatus() != QProcess::NormalExit)
        fail(source + ": the import crashed (signal " + std::to_string(process.exitCode()) + ")",
            QStringLiteral("crashed"), {QString::number(process.exitCode())});
    if (process.exitCode() != 0) {
        // The answer as data: the last line of its standard output, a JSON object with the reason's
        // code, its arguments and its English words (what its standard error says).
        const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
        const QJsonObject error = QJsonDocument::fromJson(lines.value(lines.size() - 1)).object()["error"].toObject();
        const std::string said = error["message"].toString().toStdString();
        // Of a mosaic, the one source the answer is about, when it names one.
        for (const std::filesystem::path &each : sources)
            if (sources.size() > 1 && error["source"].toString() == platform::QtPath(each)) {
                shown = platform::QtPath(each);
                source = core::PathText(each);
            }
        const std::string english = said.empty()
            ? source + ": the import failed (exit " + std::to_string(process.exitCode()) + ")"
            : source + ": " + said;
        QStringList values;
        for (const auto &value : error["arguments"].toArray())
            values << value.toString();
        fail(english, error["code"].toString(), values);
    }
}

void RunImport(
    const ImportSources &sources, const std::vector<std::string> &importArguments, const std::filesystem::path &output)
{
    QProcess process;
    StartImport(process, sources, importArguments, output);
    // A whole 3601 x 3601 tile takes a tenth of a second; a minute means something is stuck.
    FinishImport(process, sources, process.waitForFinished(60000));
}

core::HeightMatrix ImportMatrix(const ImportSources &sources, const std::vector<std::string> &importArguments)
{
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw core::Error(core::ErrorNumber::FileAccess,
            core::Cause{core::Reason::ImportFolder, {folder.errorString().toStdString()}});
    const std::filesystem::path matrix = platform::FileSystemPath(folder.path()) / "imported.mtx";
    RunImport(sources, importArguments, matrix);
    return core::ReadMatrixFile(matrix);
}

} // namespace viewer
