// hillwright-cli: the headless converter and the tools around the height matrix.
#include <QGuiApplication>

#include "cli/Commands.h"

int main(int argc, char **argv)
{
    // Pictures are read through Qt's image reader, which wants a Gui application but no display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication application(argc, argv);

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
        const int code = app.exit(error);
        return code == 0 ? cli::ExitOk : cli::ExitUsage;
    }
    return exitCode;
}
