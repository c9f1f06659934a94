// Where a window program's answers to its command line (--help, --version, a usage error) go.
#pragma once

#include <string>

namespace platform {

// Writes out to the standard output and err to the standard error, where the user who started
// the program reads them. On Windows a window program has no console of its own: what it
// inherited (a file, a pipe, a console) takes the text, and where a handle leads nowhere (started
// from a console without redirection) the text goes into the console of the program that started
// it, if any. Throws nothing but std::bad_alloc.
void WriteCommandLineAnswer(const std::string &out, const std::string &err);

} // namespace platform
