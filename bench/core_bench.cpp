// Speed of the core: one full-map build (table and linear lookups), encoding, and the file write.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"

namespace {

// 256 distinct colours, none of them the border colour.
core::GradientTable distinctGradient()
{
    core::GradientTable table;
    // The product stays below 0x1000000 up to k = 254. For k = 255 the sum is 0x1010134, which the
    // mask cuts to 0x010134, still a colour that no other entry has.
    for (int k = 0; k < core::GradientEntries; ++k)
        table.Entries[static_cast<std::size_t>(k)] = (k * 0x010203 + 0x37) & 0xFFFFFF;
    return table;
}

// The worst case: every pixel of the 71 x 71 map matches, and index 255 occurs.
struct FullMap final : core::ColourSurface {
    std::array<std::int32_t, core::CellCount> colours;
    explicit FullMap(const core::GradientTable &gradient)
    {
        // 97 is odd and so shares no factor with 256: the index takes every value from 0 to 255
        // once before it repeats, in scattered order (0, 97, 194, 35 for the first four cells).
        for (int i = 0; i < core::CellCount; ++i)
            colours[static_cast<std::size_t>(i)] = gradient.Entries[static_cast<std::size_t>((i * 97) % 256)];
        // The last cell, i = 5040, would get index 176 from the formula; it is set to the table's
        // last entry instead.
        colours[core::CellCount - 1] = gradient.Entries[255];
    }
    std::int32_t colourAt(int x, int y) const override
    {
        // Rows lie one after another, as the constructor numbers them: (70, 70) is 71 * 70 + 70 =
        // 5040, the last cell. Both coordinates must be within 0 to 70.
        return colours[static_cast<std::size_t>(core::MatrixSide * y + x)];
    }
};

void buildMatrix(benchmark::State &state, core::LookupMethod method)
{
    const core::GradientTable gradient = distinctGradient();
    const FullMap map(gradient);
    // Made once and used again by each iteration, so the time covers the build and not the
    // construction of these objects.
    core::TextFields fields;
    core::HeightMatrix matrix;
    for (auto _ : state) {
        core::BuildMatrix(fields, map, gradient, matrix, method);
        // Makes the result count as used; otherwise the compiler could drop work whose outcome
        // nobody reads.
        benchmark::DoNotOptimize(matrix);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("maps");
}

void BM_BuildMatrix(benchmark::State &state)
{
    buildMatrix(state, core::LookupMethod::Table);
}
void BM_BuildMatrixLinear(benchmark::State &state)
{
    buildMatrix(state, core::LookupMethod::Linear);
}

void BM_EncodeMatrix(benchmark::State &state)
{
    core::HeightMatrix matrix;
    // Gives each cell a different value, from 0 to 5040 * 31 = 156240.
    for (int i = 0; i < core::CellCount; ++i)
        matrix.Cells[static_cast<std::size_t>(i)] = i * 31;
    for (auto _ : state) {
        auto bytes = core::EncodeMatrix(matrix);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(core::MatrixFileSize));
}

void BM_WriteMatrixFile(benchmark::State &state)
{
    // The process number keeps two runs at the same time from writing to one file.
    const auto path = std::filesystem::temp_directory_path() / ("hw-core-bench-" + std::to_string(::getpid()) + ".mtx");
    core::HeightMatrix matrix;
    for (auto _ : state)
        core::WriteMatrixFile(matrix, path);
    // Stands after the loop, so the removal is not part of the measured time.
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(core::MatrixFileSize));
}

} // namespace

BENCHMARK(BM_BuildMatrix);
BENCHMARK(BM_BuildMatrixLinear);
BENCHMARK(BM_EncodeMatrix);
BENCHMARK(BM_WriteMatrixFile);
