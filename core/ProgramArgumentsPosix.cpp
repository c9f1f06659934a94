// The program's command line in its POSIX form: main's words are the bytes as typed.
#include "core/ProgramArguments.h"

namespace core::detail {

std::vector<std::string> commandLineWords(int argc, char **argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace core::detail
