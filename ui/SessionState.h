// The run's shared data: the one height matrix and the one gradient table.
#pragma once

#include "core/GradientTable.h"
#include "core/HeightMatrix.h"

namespace ui {

// Lives as long as the window. The gradient is written only at start-up; the matrix is cleared
// only at start-up, and every build overwrites what it reaches and leaves the rest.
struct SessionState {
    core::HeightMatrix matrix;
    core::GradientTable gradient;
};

} // namespace ui
