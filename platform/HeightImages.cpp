// The 16-bit greyscale height image.
#include "platform/HeightImages.h"

namespace platform {

QImage HeightImage16(const core::HeightMatrix &matrix, core::ExportArea area)
{
    const core::AreaSize size = core::AreaOf(matrix, area);
    const core::Scale16 scale = core::Scale16::over(matrix, area);
    QImage image(size.columns, size.rows, QImage::Format_Grayscale16);
    for (int y = 0; y < size.rows; ++y) {
        // Qt pads rows to 32 bits, so each row's start is asked for: 5 columns fill 10 bytes but
        // occupy 12.
        auto *line = reinterpret_cast<quint16 *>(image.scanLine(y));
        // Cells keeps its full row stride whatever the area: x = 3, y = 2 is cell 71 * 2 + 3 =
        // 145.
        for (int x = 0; x < size.columns; ++x)
            line[x] = scale(matrix.Cells[static_cast<std::size_t>(core::MatrixSide * y + x)]);
    }
    return image;
}

} // namespace platform
