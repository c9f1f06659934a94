// A window program's answers to its command line, the POSIX form: the standard streams as they are.
#include "platform/CommandLineAnswer.h"

#include <iostream>

namespace platform {

void WriteCommandLineAnswer(const std::string &out, const std::string &err)
{
    std::cout << out << std::flush;
    std::cerr << err << std::flush;
}

} // namespace platform
