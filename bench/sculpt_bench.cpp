// Sculpting at frame rate: a dab and the 1080p 3D frame that shows it, and the undo and redo of a
// 1,000-dab stroke, each bound to stay within a 60 Hz frame (16 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/HillMatrix.h"
#include "core/Brush.h"
#include "core/HeightMatrix.h"
#include "render/TerrainView.h"
#include "viewer/SculptHistory.h"

namespace {

const QSize FullHd(1920, 1080);

// One mouse move of a stroke, putting one dab of the given radius, then the 3D frame at 1080p
// that shows it: what each event of a drag in the 3D view costs.
void DabAndFrame(benchmark::State &state)
{
    const auto tool = static_cast<core::BrushTool>(state.range(0));
    const double radius = static_cast<double>(state.range(1));
    auto matrix = benchsupport::RoundedHill();
    const render::TerrainLook look;
    const render::TerrainCamera camera;
    render::TerrainFrame frame;
    core::BrushStroke stroke(
        *matrix, {.tool = tool, .radius = radius, .strength = tool == core::BrushTool::Smooth ? 0.5 : 3.0});
    double x = 10.0;
    stroke.moveTo(x, 35.0);
    for (auto _ : state) {
        x += core::DabSpacing * radius; // one dab a move
        if (x > 60.0)
            x = 10.0;
        stroke.moveTo(x, 35.0);
        render::RenderTerrain(frame, *matrix, look, camera, FullHd);
        benchmark::DoNotOptimize(frame.image.constBits());
    }
}
BENCHMARK(DabAndFrame)
    ->Args({static_cast<int>(core::BrushTool::Raise), 4})
    ->Args({static_cast<int>(core::BrushTool::Raise), 35})
    ->Args({static_cast<int>(core::BrushTool::Smooth), 35})
    ->Unit(benchmark::kMillisecond);

// A stroke of 1,000 dabs of the largest brush wandering over the grid, and the undo stack holding it.
struct LongStroke {
    std::unique_ptr<core::HeightMatrix> matrix = benchsupport::RoundedHill();
    viewer::SculptHistory history;
    LongStroke()
    {
        core::BrushStroke stroke(*matrix, {.tool = core::BrushTool::Raise, .radius = 35, .strength = 1.0});
        for (int k = 0; stroke.dabs() < 1000; ++k)
            stroke.moveTo(35 + 30 * std::sin(k / 40.0), 35 + 30 * std::cos(k / 55.0));
        history.push(stroke.finish());
    }
};

// Undo, then redo, of the 1,000-dab stroke, each with the 1080p frame that shows its result:
// each iteration is one undo and one redo, so the figure is twice that of either.
void UndoAndRedoLongStroke(benchmark::State &state)
{
    LongStroke stroke;
    const bool withFrame = state.range(0) != 0;
    const render::TerrainLook look;
    const render::TerrainCamera camera;
    render::TerrainFrame frame;
    for (auto _ : state) {
        stroke.history.undo(*stroke.matrix);
        if (withFrame)
            render::RenderTerrain(frame, *stroke.matrix, look, camera, FullHd);
        stroke.history.redo(*stroke.matrix);
        if (withFrame)
            render::RenderTerrain(frame, *stroke.matrix, look, camera, FullHd);
        benchmark::DoNotOptimize(stroke.matrix->Cells.data());
    }
    state.counters["record_bytes"] = static_cast<double>(stroke.history.bytes());
}
BENCHMARK(UndoAndRedoLongStroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
