// hillwright-view: shows a height matrix file as a shaded relief or in 3D, and follows its changes.
#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/FileIdentity.h"
#include "core/FileNames.h"
#include "core/ProgramArguments.h"
#include "core/ProgramFiles.h"
#include "core/Version.h"
#include "platform/CommandLineAnswer.h"
#include "platform/DesktopIdentity.h"
#include "platform/Display.h"
#include "platform/DrawingThreads.h"
#include "platform/ExportFiles.h"
#include "platform/FileSystemPath.h"
#include "platform/Languages.h"
#include "platform/ProgramFolder.h"
#include "platform/QtMessages.h"
#include "viewer/ElevationSource.h"
#include "viewer/HeightView.h"
#include "viewer/MapSource.h"
#include "viewer/MatrixDocument.h"
#include "viewer/ViewerOptions.h"
#include "viewer/ViewerWindow.h"

namespace {

// Says text, an error of the viewer's own, where the user who started it reads it: a console shows
// its characters whatever its code page (platform/CommandLineAnswer, core/ProgramText).
void complain(const std::string &text)
{
    platform::WriteCommandLineAnswer("", "hillwright-view: " + text + "\n");
}

render::TerrainCamera startCamera(const viewer::ViewerOptions &options)
{
    render::TerrainCamera camera;
    if (options.azimuth)
        camera.azimuth = *options.azimuth;
    if (options.elevation)
        camera.elevation = *options.elevation;
    return camera.normalized();
}

// Whether output may be written: false, with the reason on stderr, when it is a file the view of
// shown reads (the file itself or the gradient in use), however it is named.
bool mayWrite(const std::string &output, viewer::MapSource &source, const QString &shown)
{
    try {
        core::RefuseOutputOverInput(core::PathFromText(output), source.filesRead(platform::FileSystemPath(shown)));
        return true;
    } catch (const core::OutputIsInputError &error) {
        complain(core::DescribeError(error));
        return false;
    }
}

// Sets source up from the command line, alike for the window and --snapshot: the program folder it
// names its own files from, the gradient and fields, the import's arguments and the more sources.
void setUpSource(viewer::MapSource &source, const viewer::ViewerOptions &options, const QString &programFolder,
    const std::vector<std::filesystem::path> &moreSources)
{
    source.setProgramFolder(platform::FileSystemPath(programFolder));
    source.setSettings({options.gradient, options.fields});
    source.setImportArguments(options.importArguments);
    source.setMoreSources(moreSources);
}

// --snapshot: draws the view into a PNG without any window, on Qt's offscreen platform.
int takeSnapshot(const viewer::ViewerOptions &options, const QString &programFolder, const QString &path,
    const std::vector<std::filesystem::path> &moreSources)
{
    // Loaded as the window loads it, so that whatever the document can read, a snapshot can draw.
    viewer::MatrixDocument document;
    viewer::MapSource source;
    setUpSource(source, options, programFolder, moreSources);
    if (!mayWrite(options.snapshot, source, path))
        return viewer::ExitFailure;
    document.setReader([&source](const std::filesystem::path &file) { return source.read(file); });
    document.open(path);
    if (!document.hasMatrix()) {
        complain(document.errorText().toStdString());
        return viewer::ExitFailure;
    }
    const core::HeightMatrix &matrix = document.matrix();
    viewer::HeightView view;
    view.setMatrix(matrix);
    if (const platform::ConvertedMap *map = source.map(); map != nullptr && map->unmatchedCells > 0) {
        // The window's layer, on as it starts: the cells whose colour the gradient lacks.
        view.setMarkedCells(platform::UnmatchedCellMarks(*map));
        view.setMarksShown(true);
    }
    view.setMode(options.threeD ? viewer::HeightView::Mode::ThreeD : viewer::HeightView::Mode::Relief);
    view.setExaggeration(options.exaggeration.value_or(render::DefaultExaggeration));
    view.setHomeCamera(startCamera(options));
    try {
        const QImage image = view.renderImage(QSize(options.size.width, options.size.height));
        platform::WriteFileWhole(platform::QtPath(core::PathFromText(options.snapshot)), platform::EncodePng(image));
    } catch (const platform::ExportError &error) {
        complain(core::DescribeError(error));
        return viewer::ExitFailure;
    } catch (const std::bad_alloc &) {
        complain(options.snapshot + ": out of memory");
        return viewer::ExitFailure;
    }
    return viewer::ExitOk;
}

} // namespace

int main(int argc, char **argv)
{
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG, reported as "File too
    // large" with nothing left behind, instead of the signal ending the viewer without a word.
#ifdef SIGXFSZ // POSIX only: Windows has no file-size limit signal
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    viewer::ViewerOptions options;
    // Said once the line is read, where the user who typed it reads it (on Windows a window program
    // has no console of its own).
    std::ostringstream answer;
    std::ostringstream complaint;
    // The words in UTF-8 on every system; Qt takes main's own, which it reads in its own way.
    core::ProgramArguments arguments(argc, argv);
    if (const auto code =
            viewer::ParseViewerOptions(arguments.count(), arguments.words(), options, answer, complaint)) {
        platform::WriteCommandLineAnswer(answer.str(), complaint.str());
        return *code;
    }
    // Every name goes through a QString from here on: one that would come out as another name is
    // refused, never followed, read or written under that other name.
    std::vector<std::string> names{options.file, options.snapshot, options.grab};
    names.insert(names.end(), options.moreFiles.begin(), options.moreFiles.end());
    for (const std::string &name : names) {
        if (const std::optional<std::string> refusal = platform::NameQtCannotHold(name, "the viewer")) {
            std::fprintf(stderr, "hillwright-view: %s\n", refusal->c_str());
            return viewer::ExitFailure;
        }
    }
    platform::KeepOnlySevereQtMessages();
    const bool snapshot = !options.snapshot.empty();
    if (snapshot) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (!platform::DisplayAvailable()) {
        complain("no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        return viewer::ExitFailure;
    }
    if (!platform::StartDrawingThreads()) {
        complain(platform::DrawingThreadsFailure);
        return viewer::ExitFailure;
    }

    QApplication application(argc, argv);
    viewer::EndImportWithTheViewer();
    QApplication::setApplicationVersion(QString::fromLatin1(core::Version));
    platform::SetDesktopIdentity(platform::DesktopProgram::Viewer);
    const platform::Translations translations(
        platform::DesktopProgram::Viewer, platform::ChooseLanguage(platform::LanguageOfCode(options.language)));

    QString programFolder;
    try {
        programFolder = platform::ProgramFolder();
    } catch (const std::exception &error) { // no home to keep the user's files in
        std::fprintf(stderr, "hillwright-view: %s\n", error.what());
        return viewer::ExitFailure;
    }
    const QString path = options.file.empty()
        ? programFolder + QLatin1Char('/') + QString::fromLatin1(core::PreviewFileName)
        : platform::QtPath(core::PathFromText(options.file));
    // Elevation data needs the import, which comes in a package of its own.
    if (viewer::IsElevationData(platform::FileSystemPath(path), options.importArguments) &&
        !std::filesystem::exists(viewer::ImportProgram())) {
        complain(viewer::MissingImportMessage());
        return viewer::ExitFailure;
    }
    // Absolute, as the document holds the first.
    std::vector<std::filesystem::path> moreSources;
    for (const std::string &file : options.moreFiles)
        moreSources.push_back(
            platform::FileSystemPath(QFileInfo(platform::QtPath(core::PathFromText(file))).absoluteFilePath()));
    if (snapshot)
        return takeSnapshot(options, programFolder, path, moreSources);

    viewer::ViewerWindow window;
    // The more sources for the check below; openFile sets them again.
    setUpSource(window.mapSource(), options, programFolder, moreSources);
    if (!options.grab.empty() && !mayWrite(options.grab, window.mapSource(), path))
        return viewer::ExitFailure;
    window.setThreeDView(options.threeD);
    window.setExaggeration(options.exaggeration.value_or(render::DefaultExaggeration));
    window.view().setHomeCamera(startCamera(options));
    window.openFile(path, moreSources);
    window.show();

    if (!options.grab.empty()) {
        // Once the first frame is laid out and drawn.
        QTimer::singleShot(200, &window, [&window, out = platform::QtPath(core::PathFromText(options.grab))] {
            try {
                const QImage picture = window.grab().toImage();
                if (window.view().drawFailed())
                    throw std::bad_alloc(); // the view shows a message, not the matrix
                platform::WriteFileWhole(out, platform::EncodePng(picture));
                QApplication::exit(viewer::ExitOk);
            } catch (const platform::ExportError &error) {
                complain(core::DescribeError(error));
                QApplication::exit(viewer::ExitFailure);
            } catch (const std::bad_alloc &) {
                complain(out.toStdString() + ": out of memory");
                QApplication::exit(viewer::ExitFailure);
            }
        });
    }
    return QApplication::exec();
}
