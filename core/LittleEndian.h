// Little-endian bytes: how the matrix file, the gradient file, BMP and raw exports store numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

// Writes the four bytes of value at out, lowest first.
inline void PutLittleEndian32(unsigned char *out, std::uint32_t value) noexcept
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Returns the value of the size bytes (at most 4) at in, lowest first; bytes a shorter size does
// not reach are 0.
inline std::uint32_t GetLittleEndian(const unsigned char *in, std::size_t size) noexcept
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size && i < 4; ++i)
        value |= std::uint32_t{in[i]} << (8 * i);
    return value;
}

// Returns the value of the four bytes at in, lowest first.
inline std::uint32_t GetLittleEndian32(const unsigned char *in) noexcept
{
    return GetLittleEndian(in, 4);
}

// Appends the low two bytes of value to out, lowest first.
inline void AppendLittleEndian16(std::vector<unsigned char> &out, std::uint32_t value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

// Appends the four bytes of value to out, lowest first.
inline void AppendLittleEndian32(std::vector<unsigned char> &out, std::uint32_t value)
{
    AppendLittleEndian16(out, value & 0xFFFFu);
    AppendLittleEndian16(out, value >> 16);
}

} // namespace core
