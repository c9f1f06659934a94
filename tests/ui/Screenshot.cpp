// Draws the window with a map opened into a PNG: ui_screenshot MAP GRADIENT OUT [ru|en] [report].
// With "report" it draws the window and its message box while the window reports a failed save (a name in a
// folder the program folder lacks), to show an error report in the language chosen.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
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
    const auto language = arguments.size() >= 5 ? platform::LanguageOfCode(arguments[4].toStdString())
                                                : std::optional(platform::Language::Russian);
    const bool report = arguments.size() == 6 && arguments[5] == QLatin1String("report");
    if (arguments.size() < 4 || arguments.size() > 6 || !language || (arguments.size() == 6 && !report)) {
        std::fprintf(stderr, "usage: ui_screenshot MAP GRADIENT OUT.png [ru|en] [report]\n");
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
        if (report) {
            uitest::ShownMessage shown;
            answers.push(uitest::TypeName(QStringLiteral("maps/hill")));
            answers.push([&](QWidget &box) {
                QTest::qWait(300); // drawn, with the window under it
                const QRect both = window.frameGeometry().united(box.frameGeometry()).adjusted(-12, -12, 12, 12);
                if (box.screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height()).save(out, "PNG"))
                    result = 0;
                uitest::CloseMessage(shown)(box);
            });
            window.findChild<QPushButton *>(QString::fromLatin1(ui::ControlOf(ui::Role::SaveButton).objectName))
                ->click();
            QApplication::quit();
            return;
        }
        if (window.grab().save(out, "PNG"))
            result = 0;
        else
            std::fprintf(stderr, "ui_screenshot: cannot write %s\n", qPrintable(out));
        QApplication::quit();
    });
    QApplication::exec();
    return result;
}
