// Benchmark of loading a full 71 x 71 24-bit BMP into the map image.
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "platform/MapImage.h"

namespace {

// Writes one colour picture to a temporary folder, then times loading it again and again into the
// same MapImage. Preparing the file is outside the loop, and a failure there skips the benchmark.
void BM_MapImageLoad71x71Bmp24(benchmark::State &state)
{
    QTemporaryDir folder;
    QImage picture(71, 71, QImage::Format_RGB32);
    for (int y = 0; y < 71; ++y)
        for (int x = 0; x < 71; ++x)
            picture.setPixel(x, y, qRgb(x * 3, y * 3, (x + y) & 0xFF));
    const QString path = folder.filePath(QStringLiteral("map.bmp"));
    if (!folder.isValid() || !picture.save(path)) {
        state.SkipWithError("cannot write the picture to a temporary folder");
        return;
    }
    platform::MapImage map;
    for (auto _ : state) {
        // Reading one pixel afterwards keeps the load from being optimised away.
        map.load(path);
        benchmark::DoNotOptimize(map.colourAt(70, 70));
    }
}
BENCHMARK(BM_MapImageLoad71x71Bmp24);

} // namespace
