// A matrix's file bytes as Qt's byte array, for the Qt tests that compare what a window holds.
#pragma once

#include <QByteArray>

#include "core/HeightMatrix.h"

namespace testsupport {

// Returns the bytes of the matrix file that holds matrix (core::EncodeMatrix). Throws nothing.
inline QByteArray BytesOf(const core::HeightMatrix &matrix)
{
    const auto encoded = core::EncodeMatrix(matrix);
    return QByteArray(reinterpret_cast<const char *>(encoded.data()), static_cast<qsizetype>(encoded.size()));
}

} // namespace testsupport
