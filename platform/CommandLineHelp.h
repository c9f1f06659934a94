// The programs' --help in plain words: what each option takes, never the parser's type tokens.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace platform {

// Makes app, and every subcommand added to it afterwards, print its help in plain words: an
// option's value is named by the word its declaration gives (FILE, T, INDEX...), or NUMBER,
// INTEGER or VALUE for one that gives none; choices read "a|b"; a range or a sign rule the
// description does not already state is added to it in words ("(0 to 255)", "(0 or more)").
// A positional shows its name alone. Options are written with dashes on every system: a word
// starting with '/' is a file name, on Windows too. Call it before adding subcommands. Throws
// nothing but std::bad_alloc.
void UsePlainHelp(CLI::App &app);

// Adds --language, taking a code of the table of languages (platform/Languages) in any case, to
// the window's and the viewer's command line. Throws nothing but std::bad_alloc.
void AddLanguageOption(CLI::App &app, std::string &language);

} // namespace platform
