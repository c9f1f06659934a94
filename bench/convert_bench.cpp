// Speed of one map conversion as hillwright-cli convert does it: load, build, write.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"
#include "platform/MapImage.h"

namespace fs = std::filesystem;

namespace {

// A folder with one 71 x 71 greyscale map (24-bit BMP) and room for its matrix; removed at exit.
struct Workspace {
    fs::path folder = fs::temp_directory_path() / ("hw-convert-bench-" + std::to_string(::getpid()));
    fs::path map = folder / "map.bmp";
    fs::path output = folder / "map.mtx";

    Workspace()
    {
        fs::create_directories(folder);
        QImage image(core::MatrixSide, core::MatrixSide, QImage::Format_RGB32);
        for (int y = 0; y < core::MatrixSide; ++y)
            for (int x = 0; x < core::MatrixSide; ++x) {
                const int grey = (x + y) * 255 / 140;
                image.setPixel(x, y, qRgb(grey, grey, grey));
            }
        image.save(QString::fromStdString(map.string()), "BMP");
    }
    ~Workspace() { fs::remove_all(folder); }
};

const Workspace &workspace()
{
    static const Workspace instance;
    return instance;
}

core::GradientTable greyRamp()
{
    core::GradientTable table;
    for (int k = 0; k < core::GradientEntries; ++k)
        table.Entries[static_cast<std::size_t>(k)] = k * 0x010101;
    return table;
}

// One map as the converter handles it: load the picture, build from a fresh matrix and fresh
// texts (the gradient is loaded once per call, so not here), write the matrix file.
void BM_ConvertOneMap(benchmark::State &state)
{
    const Workspace &files = workspace();
    const QString map = QString::fromStdString(files.map.string());
    const core::GradientTable gradient = greyRamp();
    auto matrix = std::make_unique<core::HeightMatrix>();
    for (auto _ : state) {
        platform::MapImage image;
        image.load(map);
        core::TextFields fields;
        core::ResetMatrix(*matrix);
        core::BuildMatrix(fields, image, gradient, *matrix);
        core::WriteMatrixFile(*matrix, files.output);
    }
}
BENCHMARK(BM_ConvertOneMap)->Unit(benchmark::kMicrosecond);

// The build alone, reading the loaded map image.
void BM_BuildFromMapImage(benchmark::State &state)
{
    platform::MapImage image;
    image.load(QString::fromStdString(workspace().map.string()));
    const core::GradientTable gradient = greyRamp();
    auto matrix = std::make_unique<core::HeightMatrix>();
    for (auto _ : state) {
        core::TextFields fields;
        core::ResetMatrix(*matrix);
        core::BuildMatrix(fields, image, gradient, *matrix);
        benchmark::DoNotOptimize(matrix->Cells.data());
    }
}
BENCHMARK(BM_BuildFromMapImage)->Unit(benchmark::kMicrosecond);

// The parts of one conversion on their own.
void BM_LoadMap(benchmark::State &state)
{
    const QString map = QString::fromStdString(workspace().map.string());
    for (auto _ : state) {
        platform::MapImage image;
        image.load(map);
        benchmark::DoNotOptimize(image.colourAt(0, 0));
    }
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMicrosecond);

void BM_WriteMatrix(benchmark::State &state)
{
    const fs::path output = workspace().output;
    auto matrix = std::make_unique<core::HeightMatrix>();
    core::ResetMatrix(*matrix);
    for (auto _ : state)
        core::WriteMatrixFile(*matrix, output);
}
BENCHMARK(BM_WriteMatrix)->Unit(benchmark::kMicrosecond);

} // namespace
