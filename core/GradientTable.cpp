// The colour gradient: its gradient.pix file, and colour-to-index lookups for the builder.
#include "core/GradientTable.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>

#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/LittleEndian.h"

namespace core {

std::int32_t GradientTable::entry(int k) const
{
    if (k < 0 || k >= GradientEntries)
        throw std::out_of_range("gradient entry " + std::to_string(k) + " is outside 0..255");
    return Entries[static_cast<std::size_t>(k)];
}

GradientTable DecodeGradient(std::span<const unsigned char> bytes)
{
    GradientTable table;
    // A partial last entry takes the bytes there are in its low part.
    const std::size_t used = std::min(bytes.size(), GradientFileSize);
    for (std::size_t offset = 0; offset < used; offset += 4)
        table.Entries[offset / 4] = static_cast<std::int32_t>(GetLittleEndian(&bytes[offset], used - offset));
    return table;
}

std::array<unsigned char, GradientFileSize> EncodeGradient(const GradientTable &table)
{
    std::array<unsigned char, GradientFileSize> bytes;
    for (std::size_t k = 0; k < table.Entries.size(); ++k)
        PutLittleEndian32(&bytes[4 * k], static_cast<std::uint32_t>(table.Entries[k]));
    return bytes;
}

namespace {

// A refusal of writing that reading may not meet: permissions, a read-only file system, or (on
// Windows) another program that shares the file for reading only.
bool isRefusal(const FileError &error)
{
    const int errnoValue = error.errnoValue();
    return error.reasonCode() == Reason::InUse || errnoValue == EACCES || errnoValue == EPERM || errnoValue == EROFS;
}

} // namespace

void LoadGradient(GradientTable &table, const std::filesystem::path &path, MissingGradient whenMissing)
{
    // Read and write access is asked for, as the file may be shared with tools that edit it, but
    // nothing is ever written; a file that only allows reading loads just as well.
    // Only a regular file is read: a pipe or device named as the gradient is refused, never waited on.
    const int createFlag = whenMissing == MissingGradient::Create ? O_CREAT : 0;
    FileDescriptor file;
    try {
        file = OpenRegularFile(path, O_RDWR | createFlag, FileAction::Open);
    } catch (const FileError &error) {
        if (!isRefusal(error))
            throw;
        try {
            file = OpenRegularFileForReading(path);
        } catch (const FileError &) {
            throw error; // the reason of the first open, which asked for what the program wants
        }
    }
    std::array<unsigned char, GradientFileSize> bytes{};
    const std::size_t got = ReadFromStart(file, path, bytes.data(), bytes.size());
    if (const int closeError = file.close(); closeError != 0)
        throw FileError(path, FileAction::Close, closeError);
    table = DecodeGradient(std::span<const unsigned char>(bytes.data(), got));
}

namespace {

// Spreads colours over the slots; the top bits of a multiplicative hash mix all input bits.
std::size_t slotOf(std::int32_t colour, std::size_t slotCount)
{
    const std::uint32_t mixed = static_cast<std::uint32_t>(colour) * 0x9E3779B1u;
    return static_cast<std::size_t>(mixed >> 22) & (slotCount - 1); // 22 = 32 - log2(1024)
}

} // namespace

GradientLookup::GradientLookup(const GradientTable &table)
{
    static_assert(SlotCount == 1024, "slotOf shifts for 1024 slots");
    m_indices.fill(-1);
    // Inserting from index 0 up and skipping colours already present keeps the smallest index.
    for (int k = 0; k < GradientEntries; ++k) {
        const std::int32_t colour = table.Entries[static_cast<std::size_t>(k)];
        for (std::size_t slot = slotOf(colour, SlotCount);; slot = (slot + 1) & (SlotCount - 1)) {
            if (m_indices[slot] < 0) {
                m_colours[slot] = colour;
                m_indices[slot] = static_cast<std::int16_t>(k);
                break;
            }
            if (m_colours[slot] == colour)
                break;
        }
    }
}

int GradientLookup::find(std::int32_t colour) const noexcept
{
    // At most 256 of the 1024 slots are taken, so an empty slot always ends the probe.
    for (std::size_t slot = slotOf(colour, SlotCount);; slot = (slot + 1) & (SlotCount - 1)) {
        if (m_indices[slot] < 0)
            return -1;
        if (m_colours[slot] == colour)
            return m_indices[slot];
    }
}

int FindLinear(const GradientTable &table, std::int32_t colour) noexcept
{
    for (int k = 0; k < GradientEntries; ++k)
        if (table.Entries[static_cast<std::size_t>(k)] == colour)
            return k;
    return -1;
}

int PixelIndexOfEntry(const GradientTable &table, int k)
{
    const std::int32_t colour = table.entry(k);
    if ((static_cast<std::uint32_t>(colour) >> 24) != 0)
        return -1;
    return FindLinear(table, colour);
}

} // namespace core
