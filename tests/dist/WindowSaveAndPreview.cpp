// Drives the window as an installed copy runs it, with the program folder found by the same rule
// as app/main.cpp: opens MAP, saves the matrix as NAME, previews it, answering each dialog, and
// prints the program folder. Usage: dist_window_save MAP NAME. Exit 0 when every command ran
// without a stray dialog (an error report is one).
#include <QApplication>
#include <QPushButton>

#include <cstdio>

#include "platform/widgets/QtToolkit.h"
#include "tests/ui/DialogAnswers.h"
#include "ui/MapWindow.h"

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: dist_window_save MAP NAME\n");
        return 2;
    }
    uitest::DialogAnswers answers; // before start: a failed start's report is answered, not waited on
    platform::QtToolkit toolkit;
    ui::MapWindow window(toolkit);
    if (!window.start())
        return 1;
    const auto click = [&window](const char *button) {
        window.findChild<QPushButton *>(QString::fromLatin1(button))->click();
    };
    uitest::ShownMessage reminder;
    answers.push(uitest::OpenFile(arguments[1]));
    click("Command1");
    answers.push(uitest::TypeName(arguments[2]));
    click("Command2");
    answers.push(uitest::CloseMessage(reminder));
    click("Command3");
    if (!answers.allAnswered() || !answers.unexpected().isEmpty()) {
        std::fprintf(stderr, "dist_window_save: unexpected dialogs: %s\n",
            qPrintable(answers.unexpected().join(QStringLiteral(", "))));
        return 1;
    }
    std::printf("%s\n", qPrintable(toolkit.programFolder()));
    return 0;
}
