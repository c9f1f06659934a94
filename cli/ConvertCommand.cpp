// "hillwright-cli convert": map pictures into height matrix files, as the window's save does.
#include "cli/Commands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/MapWatch.h"
#include "cmdline/CommandLine.h"
#include "cmdline/CommandSupport.h"
#include "cmdline/ConversionOptions.h"
#include "core/FileNames.h"
#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"
#include "core/ProgramFiles.h"
#include "platform/FileSystemPath.h"
#include "platform/MapConversion.h"
#include "platform/MapImage.h"

namespace fs = std::filesystem;

namespace cli {

namespace {

// The command line of one convert call; the four texts are kept exactly as typed.
struct ConvertOptions {
    std::vector<std::string> maps;
    std::string output;
    core::TextFields fields; // as typed; each conversion works on its own copy
    std::string gradient;
    bool verbose = false;
    bool watch = false;
};

// Where the matrix of one map goes: into the -o folder under the map's name, to the -o file,
// or beside the map with its extension replaced by .mtx.
fs::path outputFor(const fs::path &map, const fs::path &output, bool outputIsFolder)
{
    fs::path name = map;
    name.replace_extension(core::MatrixExtension);
    if (output.empty())
        return name;
    return outputIsFolder ? output / name.filename() : output;
}

// One map of a call and what became of it; the report is printed once all maps are done, in the
// order the maps were given.
struct MapJob {
    std::string map;
    fs::path output;
    bool converted = false;
    std::string failure; // the reason, when not converted
    std::string summary; // the -v line, when converted
};

// Converts one map from a freshly reset matrix and fresh texts, so nothing of another map of the
// call (its heights, its rewritten negative texts) reaches this one. The picture is read and the
// matrix built before the output is opened: a failure leaves the output as it was. The map's
// file is read here unless the watch has read it already (content: those bytes are decoded).
// Touches nothing but job, so maps can be converted side by side.
void convertOne(const ConvertOptions &options, const core::GradientTable &gradient, MapJob &job,
    const MapContent *content = nullptr)
{
    try {
        platform::MapImage image;
        if (content != nullptr)
            image.show(platform::DecodePicture(cmdline::ToQtPath(job.map), content->bytes()));
        else
            image.load(cmdline::ToQtPath(job.map));

        core::TextFields fields = options.fields; // a negative height text is rewritten in the copy
        auto matrix = std::make_unique<core::HeightMatrix>();
        core::ResetMatrix(*matrix);
        platform::ConvertMap(image, fields, gradient, *matrix);
        core::WriteMatrixFile(*matrix, job.output);
        job.converted = true;

        if (options.verbose) {
            const auto [lowest, highest] = std::minmax_element(matrix->Cells.begin(), matrix->Cells.end());
            job.summary = job.map + " -> " + core::PathText(job.output) + ": last column " +
                std::to_string(matrix->LastColumn) + ", last row " + std::to_string(matrix->LastRow) + ", heights " +
                std::to_string(*lowest) + " to " + std::to_string(*highest);
        }
    } catch (const std::exception &error) {
        job.failure = core::DescribeError(error, core::Wording::AfterName);
    }
}

// Plans every map's output before anything is written, refusing a map without a name, one whose
// output another map of the call already claims (it would overwrite that map's matrix), and one
// whose output is a file the call reads: the map itself, another map of the call, or the
// gradient in use. Files are compared by identity, so no other name of one (a link, "./x")
// slips through. Returns the jobs in the order of the maps.
std::vector<MapJob> planJobs(const ConvertOptions &options, const fs::path &output, bool outputIsFolder)
{
    // What the call reads, and how a message names it; the first name of a file counts.
    core::FileIdentities identify;
    std::vector<core::FileIdentity> mapIdentities;
    mapIdentities.reserve(options.maps.size());
    std::map<core::FileIdentity, std::string> inputs;
    inputs.emplace(core::IdentityOf(cmdline::GradientPath(options.gradient)), "the gradient in use");
    for (const std::string &map : options.maps) {
        mapIdentities.push_back(map.empty() ? core::FileIdentity{} : identify(core::PathFromText(map)));
        if (!map.empty())
            inputs.emplace(mapIdentities.back(), "the map " + map + " of this call");
    }

    std::vector<MapJob> jobs;
    jobs.reserve(options.maps.size());
    std::set<core::FileIdentity> claimed;
    for (std::size_t i = 0; i < options.maps.size(); ++i) {
        const std::string &map = options.maps[i];
        MapJob &job = jobs.emplace_back();
        job.map = map;
        if (map.empty()) {
            job.failure = "no map file named";
            continue;
        }
        job.output = outputFor(core::PathFromText(map), output, outputIsFolder);
        const core::FileIdentity target = identify(job.output);
        if (!claimed.insert(target).second) {
            job.failure =
                "the output " + core::PathText(job.output) + " was already written by an earlier map of this call";
            continue;
        }
        if (const auto read = inputs.find(target); read != inputs.end()) {
            const bool itself = read->first == mapIdentities[i];
            job.failure =
                "the output " + core::PathText(job.output) + " is " + (itself ? "the map itself" : read->second);
        }
    }
    return jobs;
}

// Converts the planned jobs, on several threads when there are many: maps are independent, and
// a batch of thousands is bound by file access more than by arithmetic. On Windows on one
// thread: there a converter whose helper threads had read pictures crashed or hung at exit, after
// its last map, in a few runs in a hundred (under Wine; Qt adopts the helpers, and their end
// races with the teardown of Qt's statics).
void convertAll(const ConvertOptions &options, const core::GradientTable &gradient, std::vector<MapJob> &jobs)
{
    constexpr std::size_t MapsPerThread = 32;
#ifdef _WIN32
    constexpr unsigned MaxThreads = 1;
#else
    constexpr unsigned MaxThreads = 8;
#endif
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threadCount =
        std::min<std::size_t>({std::min(cores, MaxThreads), (jobs.size() + MapsPerThread - 1) / MapsPerThread});

    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++)
            if (jobs[i].failure.empty())
                convertOne(options, gradient, jobs[i]);
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threadCount; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();
}

// Converts one watched map again and says what became of it in one line. A failed conversion
// (a save still under way reads as a picture cut short) leaves the last .mtx.
// Returns whether it converted.
bool reconvert(
    const ConvertOptions &options, const core::GradientTable &gradient, MapJob &job, const MapContent &content)
{
    job.converted = false;
    job.failure.clear();
    convertOne(options, gradient, job, &content);
    if (job.converted)
        std::cout << job.summary << std::endl;
    else if (std::error_code ignored; fs::exists(job.output, ignored))
        cmdline::PrintError(job.map, job.failure + "; " + core::PathText(job.output) + " keeps its last heights");
    else
        cmdline::PrintError(job.map, job.failure + "; nothing written yet");
    return job.converted;
}

// "convert --watch": converts every map, then again after each save that changed its bytes until
// SIGINT or SIGTERM, which end it with success. The folders are watched before the first conversion, so a save
// made during it is not missed.
int watchMaps(ConvertOptions options, const core::GradientTable &gradient, std::vector<MapJob> &jobs)
{
    options.verbose = true; // the one line per conversion
    std::vector<std::string> maps;
    std::vector<std::size_t> watched; // the job of each watched map
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i].failure.empty()) {
            maps.push_back(jobs[i].map);
            watched.push_back(i);
        } else {
            cmdline::PrintError(jobs[i].map.empty() ? "\"\"" : jobs[i].map, jobs[i].failure);
        }
    }
    if (maps.empty())
        return cmdline::ExitFailure;
    std::optional<MapWatch> watch;
    try {
        watch.emplace(maps, [](const fs::path &map) { return platform::ReadPictureFile(platform::QtPath(map)); });
    } catch (const std::exception &error) {
        cmdline::PrintError("--watch", core::DescribeError(error));
        return cmdline::ExitFailure;
    }
    try {
        // Every map is converted first; then only a map whose bytes changed.
        watch->run([&](std::size_t k,
                       const MapContent &content) { return reconvert(options, gradient, jobs[watched[k]], content); },
            [&] {
                std::cerr << cmdline::ProgramName << ": watching " << maps.size()
                          << (maps.size() == 1 ? " map" : " maps") << "; Ctrl+C ends" << std::endl;
            });
    } catch (const std::exception &error) {
        cmdline::PrintError("--watch", core::DescribeError(error));
        return cmdline::ExitFailure;
    }
    return cmdline::ExitOk;
}

int runConvert(const ConvertOptions &options)
{
    // The watcher takes SIGINT and SIGTERM as events; they are blocked before any thread starts.
    if (options.watch && BlockEndSignals() != 0) {
        cmdline::PrintError("--watch", "cannot take over SIGINT and SIGTERM");
        return cmdline::ExitFailure;
    }
    const fs::path output = core::PathFromText(options.output);
    std::error_code ignored;
    const bool outputIsFolder = !output.empty() && fs::is_directory(output, ignored);
    if (options.maps.size() > 1 && !output.empty() && !outputIsFolder) {
        throw cmdline::UsageError("--output", {core::Reason::OutputNotAFolder, {options.output}});
    }

    // One gradient for the whole call: a gradient that cannot be read fails every map alike.
    core::GradientTable gradient;
    try {
        gradient = cmdline::LoadCommandGradient(options.gradient);
    } catch (const std::exception &error) {
        cmdline::PrintError("gradient", core::DescribeError(error, core::Wording::AfterName));
        return cmdline::ExitFailure;
    }

    std::vector<MapJob> jobs = planJobs(options, output, outputIsFolder);
    if (options.watch)
        return watchMaps(options, gradient, jobs);
    convertAll(options, gradient, jobs);

    bool allConverted = true;
    for (const MapJob &job : jobs) {
        if (job.converted) {
            if (options.verbose)
                std::cout << job.summary << '\n';
        } else {
            cmdline::PrintError(job.map.empty() ? "\"\"" : job.map, job.failure);
            allConverted = false;
        }
    }
    std::cout.flush();
    return allConverted ? cmdline::ExitOk : cmdline::ExitFailure;
}

} // namespace

void AddConvertCommand(CLI::App &command, int &exitCode)
{
    auto options = std::make_shared<ConvertOptions>();
    command.add_option("MAP", options->maps, "Map pictures (BMP); the top-left 71 x 71 pixels are read")
        ->required()
        ->type_name("MAP");
    command
        .add_option("-o,--output", options->output,
            "Output file for one map, or an existing folder; default: the map's path "
            "with .mtx in place of its extension")
        ->check(cmdline::NonEmptyPath())
        ->type_name("PATH");
    // Texts are passed to the builder exactly as typed; "--max=-300" and "--max -300" both work.
    cmdline::AddTextOptions(command, options->fields, cmdline::TextSet::All);
    cmdline::AddGradientOption(command, options->gradient);
    command.add_flag("-v,--verbose", options->verbose, "Print one line per converted map");
    command.add_flag("--watch", options->watch,
        "After converting, convert each map again whenever a save (in place or by a rename) changes its "
        "bytes, one line per conversion; a save that fails keeps the last .mtx; Ctrl+C or SIGTERM ends with 0");
    command.callback([options, &exitCode] { exitCode = runConvert(*options); });
}

} // namespace cli
