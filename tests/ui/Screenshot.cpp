// Draws the window with a map opened into a PNG: ui_screenshot MAP GRADIENT OUT [ru|en].
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "DialogAnswers.h"
#include "platform/Languages.h"
#include "platform/widgets/QtToolkit.h"
#include "ui/MapWindow.h"
#include "ui/WindowLayout.h"

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const auto language = arguments.size() == 5 ? platform::LanguageOfCode(arguments[4].toStdString())
                                                : std::optional(platform::Language::Russian);
    if ((arguments.size() != 4 && arguments.size() != 5) || !language) {
        std::fprintf(stderr, "usage: ui_screenshot MAP GRADIENT OUT.png [ru|en]\n");
        return 2;
    }
    const platform::Translations translations(platform::DesktopProgram::Window, *language);
    const QString &map = arguments[1];
    const QString &gradient = arguments[2];
    const QString &out = arguments[3];

    QTemporaryDir folder;
    if (!folder.isValid() || !QFile::copy(gradient, folder.filePath(QStringLiteral("gradient.pix")))) {
        std::fprintf(stderr, "ui_screenshot: cannot set up a program folder with %s\n", qPrintable(gradient));
        return 1;
    }
    platform::QtToolkit toolkit(folder.path());
    ui::MapWindow window(toolkit);
    if (!window.start())
        return 1;

    // Open the map as a user would, through the window's own file dialog.
    uitest::DialogAnswers answers;
    answers.push(uitest::OpenFile(map));
    window.findChild<QPushButton *>(QString::fromLatin1(ui::ControlOf(ui::Role::OpenButton).objectName))->click();

    int result = 1;
    QTimer::singleShot(300, &window, [&] {
        if (window.grab().save(out, "PNG"))
            result = 0;
        else
            std::fprintf(stderr, "ui_screenshot: cannot write %s\n", qPrintable(out));
        QApplication::quit();
    });
    QApplication::exec();
    return result;
}
