// The 256-entry colour gradient and its gradient.pix file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace core {

inline constexpr int GradientEntries = 256;
inline constexpr std::size_t GradientFileSize = std::size_t{4} * GradientEntries; // 1024

// Colour values 0x00BBGGRR (red in the low byte), indices 0..255; all 0 (black) until loaded.
struct GradientTable {
    std::array<std::int32_t, GradientEntries> Entries{};

    // Returns entry k; throws std::out_of_range when k is outside 0..255.
    std::int32_t entry(int k) const;

    bool operator==(const GradientTable &) const = default;
};

// What LoadGradient does when the file does not exist.
enum class MissingGradient { Create, Fail };

// Fills the table from the first 1024 bytes (entry k from offset 4k, little-endian); entries the
// bytes do not reach are 0, and a partial last entry takes the bytes in its low part, 0 above.
GradientTable DecodeGradient(std::span<const unsigned char> bytes);

// Returns the 1024 bytes of a gradient file holding the table.
std::array<unsigned char, GradientFileSize> EncodeGradient(const GradientTable &table);

// Reads the gradient file at path into table without changing the file. The file is opened for
// reading and writing; when writing is refused it is opened for reading only. A missing file is
// created empty (MissingGradient::Create) or is an error (MissingGradient::Fail). Only a regular
// file is read: a folder, pipe or device is refused at once, never waited on.
// Throws FileError when the file cannot be opened, created or read; table is then unchanged.
void LoadGradient(
    GradientTable &table, const std::filesystem::path &path, MissingGradient whenMissing = MissingGradient::Create);

// Answers "the smallest index whose entry equals this colour" in constant time; built once per
// build from a table, it gives the same answers as FindLinear.
class GradientLookup final {
public:
    explicit GradientLookup(const GradientTable &table);
    // Returns the smallest index k with entry k == colour, or -1 when none matches.
    int find(std::int32_t colour) const noexcept;

private:
    static constexpr int SlotCount = 1024; // power of two, well above 256 for short probes
    std::array<std::int32_t, SlotCount> m_colours{};
    std::array<std::int16_t, SlotCount> m_indices{}; // -1 marks an empty slot
};

// Returns the smallest index k with table entry k == colour, searching 0 upwards; -1 when none.
int FindLinear(const GradientTable &table, std::int32_t colour) noexcept;

// Returns the index a map pixel of entry k's colour converts as, the one rule of which entries a
// map can reach: k when no lower index holds the colour, that lower index when one does, -1 when
// the entry's top byte is not 0 (a pixel's colour value never has one, so no pixel matches it).
// Throws std::out_of_range when k is outside 0..255.
int PixelIndexOfEntry(const GradientTable &table, int k);

} // namespace core
