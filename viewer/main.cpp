// hillwright-view: shows a height matrix file as a shaded relief or in 3D, and follows its changes.
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

#include "platform/ExportFiles.h"
#include "platform/ProgramFolder.h"
#include "viewer/ViewerWindow.h"

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hillwright viewer"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a height matrix file (.mtx) and follows its changes on disk."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Matrix file; default: temp.mtx in the program folder"),
                                 QStringLiteral("[FILE.mtx]"));
    const QCommandLineOption isometric(QStringLiteral("3d"), QStringLiteral("Start in the 3D view."));
    const QCommandLineOption scale(QStringLiteral("vertical-scale"), QStringLiteral("Vertical scale of the 3D view, 0 to 4."),
                                   QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption grab(QStringLiteral("grab"), QStringLiteral("Save a picture of the window to PNG and quit."),
                                  QStringLiteral("PNG"));
    parser.addOptions({isometric, scale, grab});
    parser.process(application);

    const QStringList files = parser.positionalArguments();
    const QString path = files.isEmpty() ? platform::ProgramFolder() + QStringLiteral("/temp.mtx") : files.first();

    viewer::ViewerWindow window;
    window.setIsometric(parser.isSet(isometric));
    window.setVerticalScale(parser.value(scale).toDouble());
    window.openFile(path);
    window.show();

    if (parser.isSet(grab)) {
        // Once the first frame is laid out and drawn.
        QTimer::singleShot(200, &window, [&window, out = parser.value(grab)] {
            try {
                platform::WriteFileWhole(out, platform::EncodePng(window.grab().toImage()));
                QApplication::exit(0);
            } catch (const platform::ExportError &error) {
                std::fprintf(stderr, "hillwright-view: %s\n", error.what());
                QApplication::exit(1);
            }
        });
    }
    return QApplication::exec();
}
