// The cost of the exports and of the viewer's pictures for one 71 x 71 matrix of a rounded hill.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/HillMatrix.h"
#include "core/HeightMatrix.h"
#include "core/MatrixExport.h"
#include "platform/ExportFiles.h"
#include "platform/HeightImages.h"
#include "render/Relief.h"
#include "render/TerrainView.h"

namespace {

// The rounded hill, made once for every benchmark here to read.
const core::HeightMatrix &hill()
{
    static const auto matrix = benchsupport::RoundedHill();
    return *matrix;
}

void StatisticsOfTheGrid(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(core::StatisticsOf(hill(), core::ExportArea::FullGrid));
}
BENCHMARK(StatisticsOfTheGrid);

void AsciiGrid(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(core::ToAsciiGrid(hill(), core::ExportArea::FullGrid));
}
BENCHMARK(AsciiGrid);

void Csv(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(core::ToCsv(hill(), core::ExportArea::FullGrid));
}
BENCHMARK(Csv);

void Raw16(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(core::ToRaw16(hill(), core::ExportArea::FullGrid));
}
BENCHMARK(Raw16);

void Png16Encoded(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::EncodePng(platform::HeightImage16(hill(), core::ExportArea::FullGrid)));
}
BENCHMARK(Png16Encoded);

// One pixel per cell, as the viewer keeps it, and 10 pixels per cell.
void Relief(benchmark::State &state)
{
    const int cellPixels = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(render::ReliefImage(hill(), cellPixels));
}
BENCHMARK(Relief)->Arg(1)->Arg(10);

// One frame of the 3D view while orbiting: each iteration a new azimuth, so nothing is reused.
// A redraw while dragging must keep up with the mouse: at most 16 ms at 1920 x 1080.
void OrbitFrame(benchmark::State &state)
{
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const render::TerrainLook look;
    render::TerrainCamera camera;
    render::TerrainFrame frame; // kept from frame to frame, as the view keeps it
    for (auto _ : state) {
        camera = camera.orbited(7.0, 0.0);
        render::RenderTerrain(frame, hill(), look, camera, size);
        benchmark::DoNotOptimize(frame.image.constBits());
    }
}
BENCHMARK(OrbitFrame)->Args({720, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The same with the wireframe over it, the costliest look.
void OrbitFrameWireframe(benchmark::State &state)
{
    render::TerrainLook look;
    look.wireframe = true;
    render::TerrainCamera camera;
    render::TerrainFrame frame;
    for (auto _ : state) {
        camera = camera.orbited(7.0, 0.0);
        render::RenderTerrain(frame, hill(), look, camera, QSize(1920, 1080));
        benchmark::DoNotOptimize(frame.image.constBits());
    }
}
BENCHMARK(OrbitFrameWireframe)->Unit(benchmark::kMillisecond);

} // namespace
