// Runs the hillwright-cli executable as a user would and captures what it says; the shared file
// and source helpers under the names the converter's tests use.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SourceFiles.h"

namespace clitest {

using CliResult = testsupport::ProgramResult;
using testsupport::RunProgram;

// Runs the hillwright-cli under test with args in workDir (the current folder when empty).
inline CliResult RunCli(const std::vector<std::string> &args, const std::filesystem::path &workDir = {})
{
    return RunProgram(HILLWRIGHT_CLI, args, workDir);
}

using testsupport::ExampleMap;
using testsupport::GreyRampGradient;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

} // namespace clitest
