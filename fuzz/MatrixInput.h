// The matrix a fuzz input stands for: its bytes, repeated up to a whole matrix file when short.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/HeightMatrix.h"

namespace fuzz {

// Returns the input when it is a whole matrix file or longer; a shorter one repeated up to the
// 20,180 bytes of a matrix, so that short inputs reach everything past the decoder too.
inline std::vector<std::uint8_t> wholeMatrixBytes(std::span<const std::uint8_t> input)
{
    std::vector<std::uint8_t> bytes(input.begin(), input.end());
    if (bytes.size() < core::MatrixFileSize) {
        bytes.resize(core::MatrixFileSize, 0);
        for (std::size_t i = input.size(); !input.empty() && i < bytes.size(); ++i)
            bytes[i] = bytes[i - input.size()];
    }
    return bytes;
}

} // namespace fuzz
