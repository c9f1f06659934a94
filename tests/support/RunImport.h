// The converter's import subcommand run as a user types it, for the tests of the import.
// Needs HILLWRIGHT_CLI, the converter's path, defined by the test's build target.
#pragma once

#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

namespace testsupport {

// Runs `hillwright-cli import` with args (the sources and options that follow the subcommand)
// and waits for it; returns its exit code and output as RunProgram does.
inline ProgramResult RunImport(std::vector<std::string> args)
{
    args.insert(args.begin(), "import");
    return RunProgram(HILLWRIGHT_CLI, args);
}

} // namespace testsupport
