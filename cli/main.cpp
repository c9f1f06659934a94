// hillwright-cli: the headless converter and the tools around the height matrix.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ExternalCommands.h"
#include "cmdline/CommandLine.h"
#include "cmdline/CommandSupport.h"
#include "core/ProgramArguments.h"
#include "core/ProgramText.h"
#include "core/Version.h"
#include "platform/CommandLineHelp.h"
#include "platform/QtMessages.h"

namespace {

// Whatever went to standard output (a report, JSON, help) must have reached it: a full disk or a
// closed pipe behind a redirection is a failure, not a silent success. std::cout writes through
// C's stdout (the streams are synchronised), so its error flag tells; the system's reason is known
// only when the last flush is the write that failed (an earlier std::endl may have met it first).
int finishStandardOutput(int exitCode)
{
    std::cout.flush();
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout) && std::cout.good())
        return exitCode;
    const int reason = errno;
    std::cerr << cmdline::ProgramName << ": cannot write to standard output"
              << (flushed || reason == 0 ? std::string() : std::string(": ") + std::strerror(reason)) << '\n';
    return exitCode == cmdline::ExitOk ? cmdline::ExitFailure : exitCode;
}

int run(int argc, char **argv)
{
    // The words in UTF-8 on every system; Qt takes main's own, which it reads in its own way.
    core::ProgramArguments arguments(argc, argv);
    const std::vector<std::string> words = arguments.from(0);
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG, reported as "File too
    // large" with nothing left behind, instead of the signal ending the program mid-batch.
#ifdef SIGXFSZ // POSIX only: Windows has no file-size limit signal
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    platform::KeepOnlySevereQtMessages();
    // Subcommands that draw text want a Gui application, though no display. The others only read
    // pictures and write files, which Qt's image reader and writer do without one: a plain
    // application spares each call the platform plugin and the font set-up.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string firstWord = words.size() > 1 ? words[1] : "";
    // A command carried out by a program of its own takes every later word as it stands.
    if (const cli::ExternalCommand *external = cli::FindExternalCommand(firstWord))
        return cli::RunExternalCommand(*external, arguments.from(2));
    if (const cli::ExternalCommand *external = cli::FindExternalCommand(words.size() == 3 ? words[2] : "");
        external != nullptr && firstWord == "help")
        return cli::RunExternalCommand(*external, {"--help"});
    const cli::Subcommand *chosen = cli::FindSubcommand(firstWord);
    const std::unique_ptr<QCoreApplication> application = chosen != nullptr && chosen->needsGui
        ? std::make_unique<QGuiApplication>(argc, argv)
        : std::make_unique<QCoreApplication>(argc, argv);

    CLI::App app{"Hillwright converter: map pictures into height matrix files", cmdline::ProgramName};
    platform::UsePlainHelp(app);
    app.set_version_flag("--version", std::string(cmdline::ProgramName) + " " + core::Version);
    app.require_subcommand(1);
    int exitCode = cmdline::ExitOk;
    cli::RegisterSubcommands(app, exitCode);
    try {
        std::vector<std::string> args = cmdline::SpellOutEmptyValues(app, arguments.from(1));
        std::reverse(args.begin(), args.end()); // CLI11 takes the words last first
        app.parse(args);
    } catch (const CLI::ParseError &error) {
        // A first word that names no subcommand reads better as just that than as "required".
        if (!firstWord.empty() && firstWord[0] != '-' && chosen == nullptr) {
            std::cerr << cmdline::ProgramName << ": " << cli::UnknownCommandMessage(firstWord) << '\n';
            return cmdline::ExitUsage;
        }
        const int code = app.exit(error);
        return code == 0 ? cmdline::ExitOk : cmdline::ExitUsage;
    } catch (const cmdline::UsageError &error) {
        return cmdline::ReportUsageError(app, error); // found by a subcommand as it runs
    } catch (const std::exception &error) {
        // A subcommand reports its own failures; this is the last word on anything it missed.
        std::cerr << "hillwright-cli: " << core::DescribeError(error) << '\n';
        return cmdline::ExitFailure;
    }
    return exitCode;
}

} // namespace

int main(int argc, char **argv)
{
    // Help, reports and errors reach a console as its characters, whatever its code page.
    core::SendStandardStreamsThroughProgramText();
    return finishStandardOutput(run(argc, argv));
}
