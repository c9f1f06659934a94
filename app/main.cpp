// hillwright: the window that turns a map picture into a height matrix file.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "platform/Toolkit.h"
#include "ui/Form1.h"

namespace {

// Qt aborts with a long plugin trace when it finds no display; say it in one line instead.
bool DisplayAvailable()
{
    const auto set = [](const char *name) {
        const char *value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char **argv)
{
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "hillwright: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(platform::ApplicationTitle));

    platform::Toolkit toolkit;
    ui::Form1 form(toolkit);
    if (!form.start())
        return 1;
    return QApplication::exec();
}
