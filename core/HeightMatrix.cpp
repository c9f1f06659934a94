// The height matrix record and its .mtx file: 16 header bytes, then 71 x 71 little-endian heights.
#include "core/HeightMatrix.h"

#include <stdexcept>
#include <string>

#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/LittleEndian.h"

namespace core {

namespace {

// Turns a cell into its place in the row-after-row array: (3, 2) is 71 * 2 + 3 = 145. Each
// coordinate is checked by itself because a bad pair can still give an index inside the array:
// (71, 0) would give 71, which is cell (0, 1).
std::size_t cellIndex(int x, int y)
{
    if (x < 0 || x >= MatrixSide || y < 0 || y >= MatrixSide)
        throw std::out_of_range(
            "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the 71 x 71 matrix");
    return static_cast<std::size_t>(MatrixSide * y + x);
}

// The cast to unsigned keeps the bit pattern, so a negative height survives the round trip through
// getInt32: -1 is stored as four FF bytes.
void putInt32(unsigned char *out, std::int32_t value)
{
    PutLittleEndian32(out, static_cast<std::uint32_t>(value));
}

std::int32_t getInt32(const unsigned char *in)
{
    return static_cast<std::int32_t>(GetLittleEndian32(in));
}

} // namespace

std::int32_t &HeightMatrix::cell(int x, int y)
{
    return Cells[cellIndex(x, y)];
}

std::int32_t HeightMatrix::cell(int x, int y) const
{
    return Cells[cellIndex(x, y)];
}

// Leaves the matrix equal to a default-constructed one.
void ResetMatrix(HeightMatrix &matrix)
{
    matrix.Cells.fill(0);
    matrix.Width = 0;
    matrix.Length = 0;
    matrix.LastColumn = 0;
    matrix.LastRow = 0;
}

std::array<unsigned char, MatrixFileSize> EncodeMatrix(const HeightMatrix &matrix)
{
    // Not zeroed first: the four header fields and the cell loop together set every byte.
    std::array<unsigned char, MatrixFileSize> bytes;
    putInt32(&bytes[0], matrix.Width);
    putInt32(&bytes[4], matrix.Length);
    putInt32(&bytes[8], matrix.LastColumn);
    putInt32(&bytes[12], matrix.LastRow);
    // Cell i starts at 16 + 4 * i, so the last one, 5040, takes bytes 20176..20179.
    for (std::size_t i = 0; i < matrix.Cells.size(); ++i)
        putInt32(&bytes[MatrixHeaderSize + 4 * i], matrix.Cells[i]);
    return bytes;
}

HeightMatrix DecodeMatrix(std::span<const unsigned char> bytes)
{
    // Must come before the reads below, as indexing a span checks no bounds.
    if (bytes.size() < MatrixFileSize)
        throw FormatError(Reason::MatrixBytesShort, {std::to_string(MatrixFileSize), std::to_string(bytes.size())});
    HeightMatrix matrix;
    matrix.Width = getInt32(&bytes[0]);
    matrix.Length = getInt32(&bytes[4]);
    matrix.LastColumn = getInt32(&bytes[8]);
    matrix.LastRow = getInt32(&bytes[12]);
    for (std::size_t i = 0; i < matrix.Cells.size(); ++i)
        matrix.Cells[i] = getInt32(&bytes[MatrixHeaderSize + 4 * i]);
    return matrix;
}

void WriteMatrixFile(const HeightMatrix &matrix, const std::filesystem::path &path)
{
    const auto bytes = EncodeMatrix(matrix);
    // Readers take the first 20180 bytes; whatever a longer file holds after them stays.
    WholeFileWrite how;
    how.keepTailFrom = MatrixFileSize;
    WriteFileWhole(path, bytes, how);
}

HeightMatrix ReadMatrixFile(const std::filesystem::path &path)
{
    const FileDescriptor file = OpenRegularFileForReading(path);
    std::array<unsigned char, MatrixFileSize> bytes;
    const std::size_t got = ReadFromStart(file, path, bytes.data(), bytes.size());
    // DecodeMatrix would refuse too few bytes as well, but its error has no path to name. Here the
    // size found comes first in the details, then the size needed.
    if (got < MatrixFileSize)
        throw FormatError(path, Reason::MatrixFileShort, {std::to_string(got), std::to_string(MatrixFileSize)});
    return DecodeMatrix(std::span<const unsigned char>(bytes.data(), got));
}

} // namespace core
