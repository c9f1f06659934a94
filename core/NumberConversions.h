// Text to number and back, as the builder reads and rewrites the window's four texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// Number syntax of both text readers: optional blanks (space, tab) around; optional sign + or -;
// digits with an optional fraction after '.' or ',' (at least one digit in all); an optional
// exponent e/E with optional sign and at least one digit. Nothing else.

// Reads text as a double. Throws ConversionError for an empty or non-numeric text,
// OverflowError for a value beyond the double range; a value too small to represent reads as 0.
double TextToReal(std::string_view text);

// Reads text as a number and rounds it to int32, halves to the even neighbour.
// Throws ConversionError as TextToReal, OverflowError when the rounded value is out of range.
std::int32_t TextToInteger(std::string_view text);

// Returns the shortest text that TextToReal reads back as the same value; whole values as plain
// digits (300, not 300.0).
std::string RealToText(double value);

// Rounds to int32, halves to the even neighbour. Throws OverflowError when the rounded value is
// out of range or the value is not finite.
std::int32_t RealToInteger(double value);

} // namespace core
