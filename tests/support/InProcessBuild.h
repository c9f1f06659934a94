// The in-process oracle: the matrix file a run of the program should write, worked out through
// the conversion every program calls (platform::ConvertMap).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <utility>
#include <vector>

#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"
#include "platform/MapConversion.h"
#include "platform/MapImage.h"
#include "tests/support/SourceFiles.h"

namespace testsupport {

// The bytes of the matrix file after building the maps in turn with these texts over one matrix
// that is cleared once at the start and never in between, with the gradient read from
// gradientFile. Throws what loading the gradient or building throws.
inline std::vector<unsigned char> MatrixFileAfterBuilds(const QStringList &maps, core::TextFields fields = {},
    const std::filesystem::path &gradientFile = GreyRampGradient())
{
    core::GradientTable gradient;
    core::LoadGradient(gradient, gradientFile, core::MissingGradient::Fail);
    core::HeightMatrix matrix;
    core::ResetMatrix(matrix);
    for (const QString &map : maps) {
        platform::MapImage image;
        image.load(map);
        platform::ConvertMap(image, fields, gradient, matrix);
    }
    const auto bytes = core::EncodeMatrix(matrix);
    return {bytes.begin(), bytes.end()};
}

// What the converter or the window's save writes for this one picture (default texts and the
// grey ramp unless given).
inline std::vector<unsigned char> MatrixFileOf(const std::filesystem::path &map, core::TextFields fields = {},
    const std::filesystem::path &gradientFile = GreyRampGradient())
{
    return MatrixFileAfterBuilds({QString::fromStdString(map.string())}, std::move(fields), gradientFile);
}

// The matrix the window should hold after building the given maps in turn with these texts and
// the shipped grey ramp, as the file's bytes.
inline QByteArray ExpectedFile(const QStringList &maps, core::TextFields fields)
{
    const std::vector<unsigned char> bytes = MatrixFileAfterBuilds(maps, std::move(fields));
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace testsupport
