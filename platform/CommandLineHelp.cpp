// The programs' --help in plain words, through a CLI11 formatter that rewords the value column.
#include "platform/CommandLineHelp.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/Languages.h"

namespace platform {
namespace {

// What an option's value is, read from CLI11's full type name: the declared name followed by
// one ":description" per validator, e.g. "INDEX:INT in [0 - 255]" or "TEXT:{lab,rgb}".
struct ValueWords {
    std::string name;                     // the value's name in the option column, empty for none
    std::string bounds;                   // a range or sign rule in words, e.g. "0 to 255"; empty for none
    std::string choices;                  // "lab|rgb"; empty for none
    std::vector<std::string> boundValues; // the range's ends as written, to find them in the text
    std::string declared;                 // the name the declaration gave; empty when CLI11 made one up
};

// The names CLI11 gives a value whose declaration names none.
std::string PlainTypeName(const std::string &name)
{
    if (name == "FLOAT" || name == "NUMBER")
        return "NUMBER";
    if (name == "INT" || name == "UINT")
        return "INTEGER";
    if (name == "TEXT" || name == "BOOLEAN" || name == "ENUM")
        return "VALUE";
    return name;
}

// Takes one validator description off the end of full when it is one CLI11 writes, and records
// what it says; returns false (and leaves full alone) for anything else, such as the ':' of a
// declared name like "C:C[:C...]".
bool TakeValidator(std::string &full, ValueWords &words)
{
    const std::size_t colon = full.rfind(':');
    if (colon == std::string::npos)
        return false;
    const std::string description = full.substr(colon + 1);
    static const std::regex range(R"(^(?:[A-Z]+ )?in \[(.+) - (.+)\]$)");
    static const std::regex choices(R"(^\{(.*)\}$)");
    std::smatch match;
    if (std::regex_match(description, match, range)) {
        words.bounds = match[1].str() + " to " + match[2].str();
        words.boundValues = {match[1].str(), match[2].str()};
    } else if (description == "NONNEGATIVE") {
        words.bounds = "0 or more";
    } else if (description == "POSITIVE") {
        words.bounds = "more than 0";
    } else if (std::regex_match(description, match, choices)) {
        std::string list = match[1].str();
        for (char &c : list)
            if (c == ',')
                c = '|';
        words.choices = list;
    } else if (description != "FILE" && description != "DIR" && description != "PATH(existing)" &&
        description != "PATH(non-existing)") {
        return false;
    }
    full.erase(colon);
    return true;
}

ValueWords WordsOf(const CLI::Option *option)
{
    ValueWords words;
    std::string full = option->get_type_name();
    while (TakeValidator(full, words)) {}
    words.name = words.choices.empty() ? PlainTypeName(full) : words.choices;
    if (PlainTypeName(full) == full)
        words.declared = full;
    return words;
}

// Whether text already says each of the bounds, as a number standing on its own.
bool States(const std::string &text, const std::vector<std::string> &values)
{
    if (values.empty())
        return false;
    for (const std::string &value : values) {
        const std::regex standalone(
            "(^|[^0-9.])" + std::regex_replace(value, std::regex(R"([.])"), R"(\.)") + "($|[^0-9])");
        if (!std::regex_search(text, standalone))
            return false;
    }
    return true;
}

class PlainFormatter final : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option *option) const override
    {
        if (!option->get_option_text().empty())
            return " " + option->get_option_text();
        std::string out;
        if (option->get_type_size() != 0) {
            const ValueWords words = WordsOf(option);
            // A positional is named already: its value word is shown only when it says more,
            // as FILE.mtx does for FILE, and never as a word the parser made up.
            const bool saysMore =
                option->nonpositional() || (words.name != option->get_name() && words.name == words.declared);
            if (!words.name.empty() && saysMore)
                out += " " + words.name;
            if (!option->get_default_str().empty())
                out += "=" + option->get_default_str();
            if (option->get_expected_max() == CLI::detail::expected_max_vector_size)
                out += " ...";
            else if (option->get_expected_min() > 1)
                out += " x " + std::to_string(option->get_expected());
            if (option->get_required())
                out += " REQUIRED";
        }
        if (!option->get_excludes().empty()) {
            out += " Excludes:";
            for (const CLI::Option *other : option->get_excludes())
                out += " " + other->get_name();
        }
        if (!option->get_needs().empty()) {
            out += " Needs:";
            for (const CLI::Option *other : option->get_needs())
                out += " " + other->get_name();
        }
        return out;
    }

    std::string make_option_desc(const CLI::Option *option) const override
    {
        std::string description = option->get_description();
        const ValueWords words = WordsOf(option);
        if (!words.bounds.empty() && !States(description, words.boundValues))
            description += " (" + words.bounds + ")";
        return description;
    }
};

} // namespace

void UsePlainHelp(CLI::App &app)
{
    app.formatter(std::make_shared<PlainFormatter>());
    // CLI11 reads "/name" as an option on Windows; there it is a file name on the current drive.
    app.allow_windows_style_options(false);
}

void AddLanguageOption(CLI::App &app, std::string &language)
{
    std::string names;
    std::string codes;
    const std::vector<std::string> all = LanguageCodes();
    for (std::size_t i = 0; i < LanguageTable().size(); ++i) {
        const LanguageRow &row = LanguageTable()[i];
        names += (i == 0 ? "" : i + 1 == all.size() ? " or " : ", ") + std::string(row.code) + " (" + row.name + ")";
        codes += (i == 0 ? "" : "|") + std::string(row.code);
    }
    app.add_option("--language", language,
           "Language of the window and its dialogs: " + names +
               ". Without it the HILLWRIGHT_LANGUAGE environment variable decides, else the system's language "
               "when it is one of these, else " +
               LanguageTable()[0].code)
        ->check(CLI::IsMember(all, CLI::ignore_case))
        ->type_name(codes);
}

} // namespace platform
