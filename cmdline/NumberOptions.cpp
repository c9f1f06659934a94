// One reading of every number option: the map texts' syntax, a range said in words.
#include "cmdline/NumberOptions.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <functional>
#include <limits>

#include "core/Errors.h"

namespace cmdline {

namespace {

// The range as the help formatter reads a validator's description: CLI11's "in [a - b]",
// "POSITIVE" or "NONNEGATIVE"; empty for another form, whose words the message alone gives.
std::string helpDescription(const core::NumberRange &range)
{
    // A bound counts as a limit only when its magnitude is below the largest double, so both that
    // value and infinity mean an open end.
    const bool low = std::fabs(range.lowest) < std::numeric_limits<double>::max();
    const bool high = std::fabs(range.highest) < std::numeric_limits<double>::max();
    if (low && high)
        return "in [" + core::RealToText(range.lowest) + " - " + core::RealToText(range.highest) + "]";
    if (low && !high && range.lowest == 0.0)
        return range.lowestExcluded ? "POSITIVE" : "NONNEGATIVE";
    // A range from 0.5 with an open top, for example, fits none of the forms and gets no words in
    // the help.
    return {};
}

CLI::Option *addNumber(CLI::App &command, const std::string &name, std::function<void(double)> store,
    const std::string &help, const core::NumberRange &range, const std::string &typeName)
{
    // The callback and the check run after this function has returned, so both hold their own
    // copies of range. CLI11 runs the check first, so a refused text never reaches store.
    CLI::Option *option = command.add_option(
        name,
        [store = std::move(store), range](const CLI::results_t &results) {
            store(core::ReadOptionNumber(results.front(), range)); // the check below has passed
            return true;
        },
        help);
    option->type_name(typeName)->check(CLI::Validator(
        [range](const std::string &text) {
            // CLI11 takes an empty string from a validator as acceptance and any other text as the
            // reason for refusal, so the number read here is dropped and read again when stored.
            try {
                core::ReadOptionNumber(text, range);
                return std::string();
            } catch (const core::Error &error) {
                // Only the reason is returned, since CLI11 puts the option's name in front of it.
                return error.reason();
            }
        },
        helpDescription(range)));
    return option;
}

} // namespace

CLI::Option *AddNumberOption(CLI::App &command, const std::string &name, double &value, const std::string &help,
    const core::NumberRange &range, const std::string &typeName)
{
    // value is written only when the option is given, so it keeps the caller's default otherwise;
    // it must outlive the parse.
    return addNumber(
        command, name, [&value](double read) { value = read; }, help, range, typeName);
}

CLI::Option *AddNumberOption(CLI::App &command, const std::string &name, std::optional<double> &value,
    const std::string &help, const core::NumberRange &range, const std::string &typeName)
{
    return addNumber(
        command, name, [&value](double read) { value = read; }, help, range, typeName);
}

CLI::Option *AddNumberOption(CLI::App &command, const std::string &name, int &value, const std::string &help,
    core::NumberRange range, const std::string &typeName)
{
    // range is this function's own copy, so narrowing it leaves the caller's untouched.
    range.whole = true;
    // Narrowing to the limits of int keeps the cast below from overflowing: a highest of 1e12
    // becomes 2147483647, and a larger number is refused by the check. Both ends are then finite,
    // so the help shows an interval even for a range given as open.
    range.lowest = std::max<double>(range.lowest, std::numeric_limits<int>::min());
    range.highest = std::min<double>(range.highest, std::numeric_limits<int>::max());
    return addNumber(
        command, name, [&value](double read) { value = static_cast<int>(read); }, help, range, typeName);
}

} // namespace cmdline
