// The 16-bit greyscale height image of a height matrix, a pure function from a matrix to a QImage.
#pragma once

#include <QImage>

#include "core/HeightMatrix.h"
#include "core/MatrixExport.h"

namespace platform {

// Returns the area as a Format_Grayscale16 image, one pixel per cell, row y = 0 at the top,
// each height mapped by core::Scale16::over(matrix, area): lowest black, highest white.
QImage HeightImage16(const core::HeightMatrix &matrix, core::ExportArea area);

} // namespace platform
