// hillwright: the window that turns a map picture into a height matrix file.
#include <QApplication>
#include <QEvent>
#include <QMetaObject>

#include <csignal>
#include <sstream>
#include <string>

#include "core/FileNames.h"
#include "core/ProgramArguments.h"
#include "platform/CommandLineAnswer.h"
#include "platform/DesktopIdentity.h"
#include "platform/Display.h"
#include "platform/DrawingThreads.h"
#include "platform/FileSystemPath.h"
#include "platform/Languages.h"
#include "platform/widgets/QtToolkit.h"
#include "ui/MapWindow.h"
#include "ui/WindowOptions.h"

namespace {

// Says text, an error of the window's own, where the user who started it reads it: a console shows
// its characters whatever its code page (platform/CommandLineAnswer, core/ProgramText).
void complain(const std::string &text)
{
    platform::WriteCommandLineAnswer("", "hillwright: " + text + "\n");
}

// --quit-when-shown: leaves the event loop right after the window's first paint, so that
// start-up can be timed from outside (bench/compare).
class QuitWhenShown final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char **argv)
{
    ui::WindowOptions options;
    // Said once the line is read, where the user who typed it reads it (on Windows a window program
    // has no console of its own).
    std::ostringstream answer;
    std::ostringstream complaint;
    // The words in UTF-8 on every system; Qt takes main's own, which it reads in its own way.
    core::ProgramArguments arguments(argc, argv);
    if (const auto code = ui::ParseWindowOptions(arguments.count(), arguments.words(), options, answer, complaint)) {
        platform::WriteCommandLineAnswer(answer.str(), complaint.str());
        return *code;
    }
    if (const std::optional<std::string> refusal = platform::NameQtCannotHold(options.map, "the window")) {
        std::fprintf(stderr, "hillwright: %s\n", refusal->c_str());
        return ui::ExitFailure;
    }
    // Past a file-size limit (ulimit -f) Save then fails with "File too large" and the window
    // stays, instead of the signal ending the program.
#ifdef SIGXFSZ // POSIX only: Windows has no file-size limit signal
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    if (!platform::DisplayAvailable()) {
        complain("no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                 "convert without it: hillwright-cli convert MAP.bmp");
        return ui::ExitFailure;
    }
    if (!platform::StartDrawingThreads()) {
        complain(platform::DrawingThreadsFailure);
        return ui::ExitFailure;
    }
    QApplication application(argc, argv);
    platform::SetDesktopIdentity(platform::DesktopProgram::Window);
    const platform::Translations translations(
        platform::DesktopProgram::Window, platform::ChooseLanguage(platform::LanguageOfCode(options.language)));

    QuitWhenShown quitter;
    QString programFolder;
    try {
        programFolder = platform::ProgramFolder();
    } catch (const std::exception &error) { // no home to keep the user's files in
        std::fprintf(stderr, "hillwright: %s\n", error.what());
        return ui::ExitFailure;
    }
    platform::QtToolkit toolkit(programFolder);
    ui::MapWindow window(toolkit);
    if (options.quitWhenShown)
        window.installEventFilter(&quitter);
    if (!window.start())
        return ui::ExitFailure;
    if (!options.map.empty())
        window.openMapFile(platform::QtPath(core::PathFromText(options.map)));
    return QApplication::exec();
}
