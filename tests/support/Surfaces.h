// Colour surfaces and gradients made in memory for the core's tests: a paintable 71 x 71
// surface, the greys of the grey ramp and the ramp itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"

namespace testsupport {

// A plain 71 x 71 picture, all border colour until painted.
struct PaintedSurface final : core::ColourSurface {
    std::array<std::int32_t, core::CellCount> colours;
    PaintedSurface() { colours.fill(core::BorderColour); }
    std::int32_t colourAt(int x, int y) const override { return colours.at(index(x, y)); }
    void paint(int x, int y, std::int32_t colour) { colours.at(index(x, y)) = colour; }
    // Paints the rectangle 0..lastColumn x 0..lastRow with one colour.
    void paintMap(int lastColumn, int lastRow, std::int32_t colour)
    {
        for (int y = 0; y <= lastRow; ++y)
            for (int x = 0; x <= lastColumn; ++x)
                paint(x, y, colour);
    }

private:
    static std::size_t index(int x, int y) { return static_cast<std::size_t>(core::MatrixSide * y + x); }
};

// Grey k (0..255) as colour-at reports it: 0x00kkkkkk, entry k of the grey ramp.
constexpr std::int32_t Grey(int k)
{
    return k * 0x010101;
}

// The grey ramp the program ships: entry k is Grey(k), so black is index 0 and white 255.
inline core::GradientTable GreyRampTable()
{
    core::GradientTable table;
    for (int k = 0; k < core::GradientEntries; ++k)
        table.Entries[static_cast<std::size_t>(k)] = Grey(k);
    return table;
}

} // namespace testsupport
