// The height matrix record, its reset, and the .mtx matrix file (write and read).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace core {

inline constexpr int MatrixSide = 71;
inline constexpr int CellCount = MatrixSide * MatrixSide; // 5041
inline constexpr std::size_t MatrixHeaderSize = 16;
inline constexpr std::size_t MatrixFileSize = MatrixHeaderSize + std::size_t{4} * CellCount; // 20180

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

// Writes the matrix as bytes 0..20179 of the file at path. The file is written whole into a new
// file beside it that then replaces it (core::WriteFileWhole), so a killed writer leaves the old
// matrix or the new one: a longer existing file keeps its bytes after offset 20180, a shorter one
// ends up exactly 20180 bytes long, its permission bits stay, and a symbolic link is written
// through to its target. Missing folders are not created; a folder, pipe or device is refused.
// Throws FileError carrying the path and the system's reason when the new file cannot be made,
// written (a full disk, a file-size limit) or put in place; the old file is then unchanged and
// nothing new is left behind.
void WriteMatrixFile(const HeightMatrix &matrix, const std::filesystem::path &path);

// Reads a matrix file. Only a regular file is read: a pipe or device is refused at once, never
// waited on. Throws FileError when it cannot be opened or read, FormatError when it is shorter
// than 20180 bytes.
HeightMatrix ReadMatrixFile(const std::filesystem::path &path);

} // namespace core
