// Text to number and back, as the builder reads and rewrites the window's four texts, and the
// number options of every program, read the same way.
#pragma once

#include <cstdint>
#include <limits>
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

// Returns value with exactly `decimals` digits after a '.', in every locale ("0.50", never "0,50"):
// the figures the programs print, which scripts read.
std::string FixedText(double value, int decimals);

// Rounds to int32, halves to the even neighbour. Throws OverflowError when the rounded value is
// out of range or the value is not finite.
std::int32_t RealToInteger(double value);

// The values a number option takes. Its words appear in messages and help: "from 5 to 89",
// "greater than 0", "0 or more".
struct NumberRange {
    double lowest = -std::numeric_limits<double>::max();
    double highest = std::numeric_limits<double>::max();
    bool lowestExcluded = false; // only values above lowest ("greater than 0")
    bool whole = false;          // only whole numbers
};

// Returns the range in short words: "from 5 to 89", "greater than 0", "0 or more", "at most 3",
// "any number"; a whole-number range "a whole number from 0 to 255" (or "a whole number").
std::string RangeWords(const NumberRange &range);

// Reads the text of a command-line number option, the same way in every locale: the syntax of the
// map texts (TextToReal: '.' or ',' before the fraction, an exponent), so "0.5" and "0,5" are both
// a half and "1e2" is 100, including for a whole-number range. Returns the value; throws
// ConversionError whose reason is what follows the option's name: "must be a number", "must be
// finite" (nan, inf, or beyond the double range), or "must be " + RangeWords(range), followed for a
// range with two ends by the value as typed: "must be from 5 to 89, not 90".
double ReadOptionNumber(std::string_view text, const NumberRange &range);

} // namespace core
