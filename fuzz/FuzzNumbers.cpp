// Fuzzes the number conversions: no crash, exact round trips, halves-to-even against a long-double reference.
#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/Errors.h"
#include "core/NumberConversions.h"
#include "fuzz/FuzzSupport.h"

namespace {

using fuzz::Fail;

std::string describe(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a (%.17g)", value, value);
    return buffer;
}

std::uint64_t bitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The outcome of one conversion: a value, or which failure kind it raised.
enum class Outcome { Value, Conversion, Overflow };

// RealToInteger against the reference: the nearest long double integer, ties to even, range
// checked after rounding; NaN and infinities are out of range.
void checkRealToInteger(double value)
{
    bool expectOverflow = !std::isfinite(value);
    long double expected = 0;
    if (!expectOverflow) {
        std::fesetround(FE_TONEAREST);
        expected = std::nearbyintl(static_cast<long double>(value));
        expectOverflow = expected < -2147483648.0L || expected > 2147483647.0L;
    }
    try {
        const std::int32_t got = core::RealToInteger(value);
        if (expectOverflow)
            Fail("RealToInteger accepted an out-of-range value", describe(value));
        if (static_cast<long double>(got) != expected)
            Fail("RealToInteger rounds wrongly", describe(value) + " gave " + std::to_string(got));
    } catch (const core::OverflowError &) {
        if (!expectOverflow)
            Fail("RealToInteger refused an in-range value", describe(value));
    }
}

// RealToText then TextToReal gives back the very bits, the sign of zero included.
void checkRoundTrip(double value)
{
    if (!std::isfinite(value))
        return;
    const std::string text = core::RealToText(value);
    double back = 0;
    try {
        back = core::TextToReal(text);
    } catch (const std::exception &error) {
        Fail("TextToReal refused RealToText's text", describe(value) + " -> \"" + text + "\": " + error.what());
    }
    if (bitsOf(back) != bitsOf(value))
        Fail("round trip changed the value", describe(value) + " -> \"" + text + "\" -> " + describe(back));
    const bool whole = std::trunc(value) == value && std::fabs(value) < 1e15;
    if (whole && text.find_first_not_of("-0123456789") != std::string::npos)
        Fail("a whole value is not written as plain digits", describe(value) + " -> \"" + text + "\"");
}

template <typename Conversion> Outcome outcomeOf(Conversion &&convert)
{
    try {
        convert();
        return Outcome::Value;
    } catch (const core::ConversionError &) {
        return Outcome::Conversion;
    } catch (const core::OverflowError &) {
        return Outcome::Overflow;
    }
    // Anything else propagates out of the fuzz target and is reported as a crash.
}

// The text as the C library reads it: blanks trimmed, ',' taken as '.'.
std::string strtodForm(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    std::string form(text.substr(begin, end - begin));
    for (char &c : form)
        if (c == ',')
            c = '.';
    return form;
}

// Arbitrary text: it reads as a finite number or raises one of the two failure kinds, agreeing
// with the C library's strtod wherever both read the text.
void checkText(std::string_view text)
{
    double real = 0;
    const Outcome realOutcome = outcomeOf([&] { real = core::TextToReal(text); });
    std::int32_t integer = 0;
    const Outcome integerOutcome = outcomeOf([&] { integer = core::TextToInteger(text); });

    if (realOutcome == Outcome::Value) {
        if (!std::isfinite(real))
            Fail("TextToReal returned a value that is not finite", std::string(text));
        checkRoundTrip(real);
        // TextToInteger is TextToReal followed by the rounding, except where the double is
        // exactly a half: the text may lie a hair off it and rounds as the decimal it is.
        const bool half = std::fabs(real) < 4503599627370496.0 && std::fabs(real - std::trunc(real)) == 0.5;
        if (half) {
            if (integerOutcome == Outcome::Value && std::fabs(static_cast<double>(integer) - real) != 0.5)
                Fail("TextToInteger leaves the neighbours of a half", std::string(text));
        } else {
            const Outcome rounded = outcomeOf([&] { (void)core::RealToInteger(real); });
            if (integerOutcome != rounded)
                Fail("TextToInteger disagrees with RealToInteger(TextToReal)", std::string(text));
            if (integerOutcome == Outcome::Value && integer != core::RealToInteger(real))
                Fail("TextToInteger rounds differently", std::string(text));
        }
    } else if (integerOutcome != realOutcome) {
        Fail("TextToInteger fails differently from TextToReal", std::string(text));
    }

    // The C library as a second reader. Its syntax is wider (hex, inf, nan, other blanks), so
    // it is asked only about texts made of number characters.
    const std::string form = strtodForm(text);
    if (form.empty() || form.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return;
    if (std::count(form.begin(), form.end(), '.') > 1)
        return;
    errno = 0;
    char *end = nullptr;
    const double reference = std::strtod(form.c_str(), &end);
    const bool readWhole = end == form.c_str() + form.size();
    const bool tooLarge = errno == ERANGE && std::isinf(reference);
    if (realOutcome == Outcome::Value) {
        if (!readWhole)
            Fail("TextToReal accepted what strtod does not read", std::string(text));
        if (tooLarge)
            Fail("TextToReal accepted a value beyond the double range", std::string(text));
        if (bitsOf(reference) != bitsOf(real))
            Fail("TextToReal and strtod read different values",
                std::string(text) + ": " + describe(real) + " against " + describe(reference));
    } else if (readWhole && !(tooLarge && realOutcome == Outcome::Overflow)) {
        Fail("TextToReal refused what strtod reads", std::string(text));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        checkRoundTrip(value);
        checkRealToInteger(value);
        // Values near the halves and the ends of the range, where rounding goes wrong.
        if (std::isfinite(value)) {
            const double scaled = std::fmod(value, 4.0e9) / 2.0;
            checkRealToInteger(scaled);
            checkRealToInteger(std::trunc(scaled) + 0.5);
            checkRealToInteger(std::nextafter(std::trunc(scaled) + 0.5, 0.0));
        }
    }
    checkText(std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
