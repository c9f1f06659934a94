// "--name=" as the empty value, and the check that a file option names a file.
#include "cmdline/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstddef>
#include <iterator>
#include <utility>

namespace cmdline {

namespace {

// The option of app (or of the subcommand in use) that a word "--name" or "-n" names, or nullptr.
const CLI::Option *optionNamed(CLI::App &app, CLI::App *subcommand, const std::string &word)
{
    if (subcommand != nullptr)
        if (const CLI::Option *option = subcommand->get_option_no_throw(word))
            return option;
    return app.get_option_no_throw(word);
}

// As CLI11 itself tells a flag from an option that takes values.
bool takesValue(const CLI::Option &option)
{
    return option.get_items_expected_max() > 0;
}

CLI::App *subcommandNamed(CLI::App &app, const std::string &word)
{
    const std::vector<CLI::App *> found = app.get_subcommands([&word](CLI::App *sub) { return sub->check_name(word); });
    return found.empty() ? nullptr : found.front();
}

// One side of a size: digits only (no sign, no space), 1 to largest.
std::optional<int> sideOf(std::string_view text, int largest)
{
    int value = 0;
    const char *last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (text.empty() || text.front() == '-' || error != std::errc() || end != last || value < 1 || value > largest)
        return std::nullopt;
    return value;
}

} // namespace

std::vector<std::string> SpellOutEmptyValues(CLI::App &app, std::vector<std::string> args)
{
    std::vector<std::string> out;
    out.reserve(args.size());
    CLI::App *subcommand = nullptr;
    bool nextIsValue = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string &word = args[i];
        if (nextIsValue) {
            nextIsValue = false;
            out.push_back(std::move(word));
            continue;
        }
        if (word == "--") {
            out.insert(out.end(), std::make_move_iterator(args.begin() + static_cast<std::ptrdiff_t>(i)),
                std::make_move_iterator(args.end()));
            break;
        }
        if (subcommand == nullptr && !word.starts_with('-')) {
            subcommand = subcommandNamed(app, word);
        } else if (word.starts_with("--") && word.size() > 3 && word.back() == '=' &&
            word.find('=') == word.size() - 1) {
            std::string name = word.substr(0, word.size() - 1);
            if (const CLI::Option *option = optionNamed(app, subcommand, name)) {
                if (!takesValue(*option))
                    throw CLI::ArgumentMismatch(name + ": takes no value");
                out.push_back(std::move(name));
                out.emplace_back();
                continue;
            }
        } else if (word.starts_with('-') && word.size() > 1 && word.find('=') == std::string::npos) {
            // "--output PATH" or "-o PATH": the next word is the value, whatever it looks like.
            const bool longName = word.starts_with("--");
            if (longName || word.size() == 2)
                if (const CLI::Option *option = optionNamed(app, subcommand, word))
                    nextIsValue = takesValue(*option);
        }
        out.push_back(std::move(word));
    }
    return out;
}

CLI::Validator NonEmptyPath()
{
    return CLI::Validator(
        [](const std::string &text) { return text.empty() ? std::string("names no file") : std::string(); }, "",
        "NonEmptyPath");
}

std::optional<Size> ParseSize(std::string_view text, int largest)
{
    for (const std::string_view separator : {"x", "X", "\xc3\x97"}) {
        const std::size_t at = text.find(separator);
        if (at == std::string_view::npos)
            continue;
        const std::optional<int> width = sideOf(text.substr(0, at), largest);
        const std::optional<int> height = sideOf(text.substr(at + separator.size()), largest);
        if (width && height)
            return Size{*width, *height};
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace cmdline
