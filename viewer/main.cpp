// hillwright-view: shows a height matrix file as a shaded relief or in 3D, and follows its changes.
#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <iostream>

#include "platform/DesktopIdentity.h"
#include "platform/Display.h"
#include "platform/ExportFiles.h"
#include "platform/ProgramFolder.h"
#include "viewer/ViewerOptions.h"
#include "viewer/ViewerWindow.h"

int main(int argc, char **argv)
{
    viewer::ViewerOptions options;
    if (const auto code = viewer::ParseViewerOptions(argc, argv, options, std::cout, std::cerr))
        return *code;
    if (!platform::DisplayAvailable()) {
        std::fprintf(stderr, "hillwright-view: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return viewer::ExitFailure;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hillwright viewer"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    platform::SetDesktopIdentity(platform::DesktopProgram::Viewer);

    const QString path = options.file.empty() ? platform::ProgramFolder() + QStringLiteral("/temp.mtx")
                                              : QFile::decodeName(options.file.c_str());
    viewer::ViewerWindow window;
    window.setIsometric(options.isometric);
    window.setVerticalScale(options.verticalScale);
    window.openFile(path);
    window.show();

    if (!options.grab.empty()) {
        // Once the first frame is laid out and drawn.
        QTimer::singleShot(200, &window, [&window, out = QFile::decodeName(options.grab.c_str())] {
            try {
                platform::WriteFileWhole(out, platform::EncodePng(window.grab().toImage()));
                QApplication::exit(viewer::ExitOk);
            } catch (const platform::ExportError &error) {
                std::fprintf(stderr, "hillwright-view: %s\n", error.what());
                QApplication::exit(viewer::ExitFailure);
            }
        });
    }
    return QApplication::exec();
}
