// A small matrix for export and statistics tests: a 3 x 2 extent amid leftovers of an earlier build.
#pragma once

#include <cstdint>
#include <memory>

#include "core/HeightMatrix.h"

namespace testsupport {

// A 3 x 2 extent holding -5..12 (rows {-5, 0, 7} and {12, 3, 4}), surrounded by leftovers of an
// earlier build (1000, and -2000 at (70, 70)), so any export or statistic that reaches past the
// extent, or drops a row or column, shows. Width 2000, Length 1500.
inline std::unique_ptr<core::HeightMatrix> SmallExtentMatrix()
{
    auto matrix = std::make_unique<core::HeightMatrix>();
    matrix->Width = 2000;
    matrix->Length = 1500;
    matrix->LastColumn = 2;
    matrix->LastRow = 1;
    matrix->Cells.fill(1000);
    matrix->cell(70, 70) = -2000;
    const std::int32_t extent[2][3] = {{-5, 0, 7}, {12, 3, 4}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            matrix->cell(x, y) = extent[y][x];
    return matrix;
}

} // namespace testsupport
