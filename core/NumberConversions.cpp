// Text to number and back: one strict number syntax, halves rounded to the even neighbour.
#include "core/NumberConversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "core/Errors.h"

namespace core {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// The parts of a text that has the number syntax; views into the caller's text.
struct NumberParts {
    bool negative = false;
    std::string_view whole;    // digits before the separator, possibly empty
    std::string_view fraction; // digits after the separator, possibly empty
    bool exponentNegative = false;
    std::string_view exponent; // exponent digits, empty when there is no exponent
};

// The text without the blanks around it.
std::string_view withoutBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Splits text into its parts; false when it is not a number.
bool splitNumber(std::string_view text, NumberParts &parts)
{
    text = withoutBlanks(text);
    const std::size_t end = text.size();
    std::size_t i = 0;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        parts.negative = text[i++] == '-';
    const std::size_t wholeBegin = i;
    while (i < end && isDigit(text[i]))
        ++i;
    parts.whole = text.substr(wholeBegin, i - wholeBegin);
    if (i < end && (text[i] == '.' || text[i] == ',')) {
        const std::size_t fractionBegin = ++i;
        while (i < end && isDigit(text[i]))
            ++i;
        parts.fraction = text.substr(fractionBegin, i - fractionBegin);
    }
    if (parts.whole.empty() && parts.fraction.empty())
        return false;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            parts.exponentNegative = text[i++] == '-';
        const std::size_t exponentBegin = i;
        while (i < end && isDigit(text[i]))
            ++i;
        parts.exponent = text.substr(exponentBegin, i - exponentBegin);
        if (parts.exponent.empty())
            return false;
    }
    return i == end;
}

// The power of ten of the leading significant digit, saturated far beyond the double range;
// only its sign matters, to tell an overflow from an underflow.
std::int64_t decimalMagnitude(const NumberParts &parts)
{
    constexpr std::int64_t saturation = 1'000'000'000;
    std::int64_t exponent = 0;
    for (char c : parts.exponent)
        exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), saturation);
    if (parts.exponentNegative)
        exponent = -exponent;
    std::size_t leadingZeros = 0;
    while (leadingZeros < parts.whole.size() && parts.whole[leadingZeros] == '0')
        ++leadingZeros;
    if (leadingZeros < parts.whole.size())
        return exponent + static_cast<std::int64_t>(parts.whole.size() - leadingZeros);
    std::size_t fractionZeros = 0;
    while (fractionZeros < parts.fraction.size() && parts.fraction[fractionZeros] == '0')
        ++fractionZeros;
    return exponent - static_cast<std::int64_t>(fractionZeros);
}

} // namespace

double TextToReal(std::string_view text)
{
    NumberParts parts;
    if (!splitNumber(text, parts))
        throw ConversionError(Reason::NotANumber, {quoted(text)});

    // from_chars takes neither '+' nor ',' nor an empty whole part: give it a canonical copy.
    std::string normal;
    normal.reserve(text.size() + 4);
    if (parts.negative)
        normal += '-';
    normal += parts.whole.empty() ? std::string_view("0") : parts.whole;
    normal += '.';
    normal += parts.fraction.empty() ? std::string_view("0") : parts.fraction;
    if (!parts.exponent.empty()) {
        normal += parts.exponentNegative ? "e-" : "e";
        normal += parts.exponent;
    }

    double value = 0.0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Reported both for values too large and too small; only the first is an error.
        if (decimalMagnitude(parts) > 0)
            throw OverflowError(Reason::TextOutOfRange, {quoted(text)});
        return parts.negative ? -0.0 : 0.0;
    }
    if (error != std::errc() || end != normal.data() + normal.size())
        throw ConversionError(Reason::NotANumber, {quoted(text)});
    return value;
}

std::int32_t RealToInteger(double value)
{
    // Rounded by hand so that the result does not depend on the FP rounding mode in force: the
    // conversion to int64 always truncates, and below 2^52 the rest value - truncated is exact.
    // NaN fails the first comparison; anything at or beyond 2^52 is far outside int32 anyway.
    if (!(std::fabs(value) < 4503599627370496.0))
        throw OverflowError(Reason::ValueOutOfRange, {RealToText(value)});
    auto rounded = static_cast<std::int64_t>(value);
    const double rest = value - static_cast<double>(rounded);
    const bool odd = (rounded & 1) != 0;
    if (rest > 0.5 || (rest == 0.5 && odd))
        ++rounded;
    else if (rest < -0.5 || (rest == -0.5 && odd))
        --rounded;
    if (rounded < INT32_MIN || rounded > INT32_MAX)
        throw OverflowError(Reason::ValueOutOfRange, {RealToText(value)});
    return static_cast<std::int32_t>(rounded);
}

namespace {

// Where the exact decimal value of a text lies against the half that its double landed on.
enum class AgainstHalf { Below, At, Above };

// Compares the text's exact decimal fraction with one half. Used only when the double reading is
// exactly n + 1/2, which also holds for texts a hair off it ("2.50000000000000000001"); their
// integer part is then n, so the fraction digits alone decide.
AgainstHalf compareFractionWithHalf(const NumberParts &parts)
{
    // All significant digits with the decimal point moved by the exponent.
    std::string digits(parts.whole);
    digits += parts.fraction;
    std::int64_t point = static_cast<std::int64_t>(parts.whole.size());
    std::int64_t exponent = 0;
    for (char c : parts.exponent)
        exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
    point += parts.exponentNegative ? -exponent : exponent;
    // The fraction digits: those after the point, with the zeros a negative point implies.
    std::string fraction;
    if (point < 0)
        fraction.assign(static_cast<std::size_t>(std::min<std::int64_t>(-point, 64)), '0');
    if (point < static_cast<std::int64_t>(digits.size()))
        fraction += digits.substr(static_cast<std::size_t>(std::max<std::int64_t>(point, 0)));
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (fraction == "5")
        return AgainstHalf::At;
    return fraction > "5" ? AgainstHalf::Above : AgainstHalf::Below;
}

} // namespace

std::int32_t TextToInteger(std::string_view text)
{
    const double value = TextToReal(text);
    try {
        // A double that is exactly a half may stand for a text slightly off it: round that text
        // as the decimal number it is, and only a true half to the even neighbour.
        if (std::fabs(value) < 4503599627370496.0 && std::fabs(value - std::trunc(value)) == 0.5) {
            NumberParts parts;
            splitNumber(text, parts);
            const double towardZero = std::trunc(value);
            switch (compareFractionWithHalf(parts)) {
            case AgainstHalf::Below:
                return RealToInteger(towardZero);
            case AgainstHalf::Above:
                return RealToInteger(towardZero + (value < 0 ? -1.0 : 1.0));
            case AgainstHalf::At:
                break;
            }
        }
        return RealToInteger(value);
    } catch (const OverflowError &) {
        throw OverflowError(Reason::TextOutOfRange, {quoted(text)});
    }
}

std::string RealToText(double value)
{
    // Shortest round trip. Whole values below 1e21 as plain digits (to_chars alone would give
    // "1e+05" for 100000); larger ones and fractions in the shortest form, e.g. "1e+21" or
    // "1e-07", which TextToReal reads back too. NaN and infinity give "nan"/"inf", which are no
    // numbers; the builder never forms them.
    char buffer[64];
    const bool plainWhole = std::fabs(value) < 1e21 && std::trunc(value) == value;
    const auto result = plainWhole ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                                   : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FixedText(double value, int decimals)
{
    // to_chars ignores the C locale, whose LC_NUMERIC the Qt programs take from the environment.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

namespace {

// Whether text names a value that is no finite number, as other parsers spell them: "nan",
// "-inf", "Infinity". These have no syntax here; they are told apart only to say so.
bool namesNonFinite(std::string_view text)
{
    std::string word;
    for (char c : text)
        if (!isBlank(c))
            word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (!word.empty() && (word[0] == '+' || word[0] == '-'))
        word.erase(0, 1);
    return word == "nan" || word == "inf" || word == "infinity";
}

bool bounded(double end)
{
    return std::fabs(end) < std::numeric_limits<double>::max();
}

} // namespace

std::string RangeWords(const NumberRange &range)
{
    const bool low = bounded(range.lowest);
    const bool high = bounded(range.highest);
    std::string words;
    if (low && high)
        words = "from " + RealToText(range.lowest) + " to " + RealToText(range.highest);
    else if (low)
        words =
            range.lowestExcluded ? "greater than " + RealToText(range.lowest) : RealToText(range.lowest) + " or more";
    else if (high)
        words = "at most " + RealToText(range.highest);
    if (!range.whole)
        return words.empty() ? "any number" : words;
    return words.empty() ? "a whole number" : "a whole number " + words;
}

double ReadOptionNumber(std::string_view text, const NumberRange &range)
{
    double value = 0.0;
    try {
        value = TextToReal(text);
    } catch (const OverflowError &) {
        throw ConversionError(Reason::MustBeFinite);
    } catch (const ConversionError &) {
        throw ConversionError(namesNonFinite(text) ? Reason::MustBeFinite : Reason::MustBeANumber);
    }
    const bool below = range.lowestExcluded ? !(value > range.lowest) : value < range.lowest;
    if (below || value > range.highest || (range.whole && std::trunc(value) != value)) {
        // Between two ends, which one was crossed is told by the value itself.
        if (bounded(range.lowest) && bounded(range.highest))
            throw ConversionError(Reason::MustBeWithinNot, {RangeWords(range), std::string(withoutBlanks(text))});
        throw ConversionError(Reason::MustBeWithin, {RangeWords(range)});
    }
    return value;
}

} // namespace core
