// hillwright-cli: the headless converter and the tools around the height matrix.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include <exception>
#include <iostream>
#include <memory>
#include <string_view>

#include "cli/Commands.h"

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

// Qt's notes about the session it starts in (no runtime folder on a headless machine) are no
// concern of someone converting maps; everything else Qt says goes out as usual.
void filterQtMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg && message.startsWith(QLatin1String("QStandardPaths: ")))
        return;
    if (qtDefaultHandler != nullptr)
        qtDefaultHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    qtDefaultHandler = qInstallMessageHandler(filterQtMessages);
    // The drawing subcommands (pictures with text) want a Gui application but no display.
    // Converting only reads pictures and writes files, which Qt's image reader does without one:
    // a plain application there spares each call the platform plugin and the font set-up.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool converting = argc > 1 && std::string_view(argv[1]) == "convert";
    const std::unique_ptr<QCoreApplication> application =
        converting ? std::make_unique<QCoreApplication>(argc, argv) : std::make_unique<QGuiApplication>(argc, argv);

    CLI::App app{"Hillwright converter: map pictures into height matrix files", "hillwright-cli"};
    app.set_version_flag("--version", "hillwright-cli 1.0");
    app.require_subcommand(1);
    int exitCode = cli::ExitOk;
    cli::addConvertCommand(app, exitCode);
    cli::addInspectCommand(app, exitCode);
    cli::addInfoCommand(app, exitCode);
    cli::addExportCommand(app, exitCode);
    cli::addGradientCommand(app, exitCode);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        // A first word that names no subcommand reads better as just that than as "required".
        if (argc > 1 && argv[1][0] != '-' && app.get_subcommands().empty()) {
            std::cerr << "hillwright-cli: unknown command \"" << argv[1]
                      << "\"; the commands are convert, inspect, info, export and gradient\n";
            return cli::ExitUsage;
        }
        const int code = app.exit(error);
        return code == 0 ? cli::ExitOk : cli::ExitUsage;
    } catch (const std::exception &error) {
        // A subcommand reports its own failures; this is the last word on anything it missed.
        std::cerr << "hillwright-cli: " << error.what() << '\n';
        return cli::ExitFailure;
    }
    return exitCode;
}
