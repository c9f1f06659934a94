// The matrix that the viewer's and the sculpting benchmarks draw: a rounded hill over the grid.
#pragma once

#include <cmath>
#include <memory>

#include "core/HeightMatrix.h"

namespace benchsupport {

// A hill of 0..300 over the whole 71 x 71 grid, its top at cell (35, 30), so that every cell and
// slope is non-trivial; Width and Length 2000. A fresh matrix at each call, for a benchmark to
// change as it likes.
inline std::unique_ptr<core::HeightMatrix> RoundedHill()
{
    auto m = std::make_unique<core::HeightMatrix>();
    m->Width = m->Length = 2000;
    m->LastColumn = m->LastRow = 70;
    for (int y = 0; y < core::MatrixSide; ++y)
        for (int x = 0; x < core::MatrixSide; ++x) {
            const double r = std::hypot(x - 35.0, y - 30.0) / 30.0;
            m->cell(x, y) = static_cast<int>(std::lround(300.0 * std::exp(-r * r)));
        }
    return m;
}

} // namespace benchsupport
