// The height matrix record, its reset, and the .mtx matrix file (write and read).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace core {

inline constexpr int MatrixSide = 71;
inline constexpr int CellCount = MatrixSide * MatrixSide;  // 5041
inline constexpr std::size_t MatrixHeaderSize = 16;
inline constexpr std::size_t MatrixFileSize = MatrixHeaderSize + 4 * CellCount;  // 20180

// The one record the program works towards: header fields, then 71 x 71 heights,
// row after row with x running fastest (cell (x, y) is element 71 * y + x).
struct HeightMatrix {
    std::int32_t Width = 0;
    std::int32_t Length = 0;
    std::int32_t LastColumn = 0;
    std::int32_t LastRow = 0;
    std::array<std::int32_t, CellCount> Cells{};

    // Returns cell (x, y); throws std::out_of_range when x or y is outside 0..70.
    std::int32_t &cell(int x, int y);
    std::int32_t cell(int x, int y) const;

    bool operator==(const HeightMatrix &) const = default;
};

// Clears every cell to 0, then Width, Length, LastColumn and LastRow.
void ResetMatrix(HeightMatrix &matrix);

// Returns the 20180 bytes of the matrix file: four little-endian int32 header fields, then the cells.
std::array<unsigned char, MatrixFileSize> EncodeMatrix(const HeightMatrix &matrix);

// Reads a matrix from the first 20180 bytes; bytes beyond them are ignored.
// Throws FormatError when fewer than 20180 bytes are given.
HeightMatrix DecodeMatrix(std::span<const unsigned char> bytes);

// Writes the matrix into bytes 0..20179 of the file at path, in place: an existing file is not
// truncated (a longer one keeps its tail), a missing one is created; missing folders are not.
// Throws FileError carrying the path and the system's reason when the open, a write or the
// close fails (a full disk included); a failed open creates nothing.
void WriteMatrixFile(const HeightMatrix &matrix, const std::filesystem::path &path);

// Reads a matrix file. Throws FileError when it cannot be opened or read, FormatError when it is
// shorter than 20180 bytes.
HeightMatrix ReadMatrixFile(const std::filesystem::path &path);

} // namespace core
