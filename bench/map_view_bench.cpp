// From a map's save to the viewer's new heights: the document following a map picture, with the
// map converted in memory as the viewer does it.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "viewer/MapSource.h"
#include "viewer/MatrixDocument.h"

namespace {

// Measures the delay between a finished save of a map picture and the document's matrixChanged
// signal. Two pictures are encoded beforehand and saved in turn over one file in a temporary
// folder, while a MapSource serves as the document's reader. After each save the benchmark runs
// the Qt event loop until the signal sets a flag or five seconds pass. The application object made
// here has to exist before those events are processed, so the benchmark asks for it first.
QCoreApplication &application()
{
    // QCoreApplication keeps a reference to argc and the argv pointer, so they must live as long
    // as it does; hence static.
    static int argc = 1;
    static char name[] = "map_view_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

QByteArray mapBytes(int shift)
{
    QImage image(71, 71, QImage::Format_RGB888);
    for (int y = 0; y < 71; ++y)
        for (int x = 0; x < 71; ++x) {
            // The two shifts in use never reach the modulo: the far corner is 140 with shift 0 and
            // 180 with shift 40.
            const int grey = (x + y + shift) % 256;
            image.setPixel(x, y, qRgb(grey, grey, grey));
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Each iteration saves the map (by a rename over it, or written in place: range(0)) and times
// until the document announces the new matrix.
void SaveToView(benchmark::State &state)
{
    application();
    QTemporaryDir folder;
    const QString map = folder.filePath(QStringLiteral("map.bmp"));
    const QByteArray pictures[] = {mapBytes(0), mapBytes(40)};
    QFile first(map);
    first.open(QIODevice::WriteOnly);
    first.write(pictures[0]);
    first.close();

    // Declared before the document, whose reader holds a reference to it, so that it is destroyed
    // after the document.
    viewer::MapSource source;
    source.setSettings({HILLWRIGHT_SOURCE_DIR "/data/gradient.pix", {}});
    viewer::MatrixDocument document;
    document.setReader([&source](const std::filesystem::path &path) { return source.read(path); });
    bool changed = false;
    QObject::connect(&document, &viewer::MatrixDocument::matrixChanged, [&changed] { changed = true; });
    document.open(map);

    const bool rename = state.range(0) == 0;
    int n = 0;
    for (auto _ : state) {
        // The file starts with pictures[0], so the first iteration takes pictures[1]. Each save
        // thus differs from the content before it and gives the document something new to
        // announce.
        const QByteArray &bytes = pictures[++n % 2];
        // Cleared before the write, or a signal from opening the map or from the previous save
        // would end the wait at once.
        changed = false;
        if (rename) {
            const QString part = map + QStringLiteral(".part");
            QFile out(part);
            out.open(QIODevice::WriteOnly);
            out.write(bytes);
            out.close();
            // Both names are in the same folder, so the rename swaps in the complete picture in
            // one step.
            std::rename(QFile::encodeName(part).constData(), QFile::encodeName(map).constData());
        } else {
            QFile out(map);
            // Here the map is emptied first and then filled, so a reader can meet it half written.
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            out.write(bytes);
            out.close();
        }
        // Started after the file is closed: the time for writing it is left out.
        QElapsedTimer timer;
        timer.start();
        while (!changed && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // Manual timing expects seconds: 12,000,000 ns is reported as 0.012.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (!changed)
            state.SkipWithError("the save was not seen within 5 s");
    }
}
BENCHMARK(SaveToView)
    ->ArgName("inPlace")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

} // namespace
