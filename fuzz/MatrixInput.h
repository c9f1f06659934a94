// The matrix a fuzz input stands for: its bytes, repeated up to a whole matrix file when short.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "core/HeightMatrix.h"

namespace fuzz {

// Returns the input when it is a whole matrix file or longer; a shorter one repeated up to the
// 20,180 bytes of a matrix, so that short inputs reach everything past the decoder too.
inline std::vector<std::uint8_t> WholeMatrixBytes(std::span<const std::uint8_t> input)
{
    std::vector<std::uint8_t> bytes(input.begin(), input.end());
    if (bytes.size() < core::MatrixFileSize) {
        const std::size_t given = bytes.size();
        bytes.resize(core::MatrixFileSize, 0);
        // Copies of what is there already, doubling: a few copies instead of a loop a byte.
        for (std::size_t filled = given; given != 0 && filled < bytes.size(); filled *= 2)
            std::memcpy(bytes.data() + filled, bytes.data(), std::min(filled, bytes.size() - filled));
    }
    return bytes;
}

} // namespace fuzz
