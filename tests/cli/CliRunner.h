// Runs the hillwright-cli executable as a user would and captures what it says; small file helpers.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"

namespace clitest {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs program with args in workDir (the current folder when empty) and waits for it.
// Returns its exit code and output; exitCode is -1 when it crashed or did not finish in 60 s.
inline CliResult runProgram(const std::filesystem::path &program, const std::vector<std::string> &args,
                            const std::filesystem::path &workDir = {})
{
    QStringList arguments;
    for (const std::string &arg : args)
        arguments << QString::fromStdString(arg);
    QProcess process;
    if (!workDir.empty())
        process.setWorkingDirectory(QString::fromStdString(workDir.string()));
    process.start(QString::fromStdString(program.string()), arguments);
    CliResult result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
    } else {
        result.exitCode = process.exitCode();
    }
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

// Runs the hillwright-cli under test with args in workDir (the current folder when empty).
inline CliResult runCli(const std::vector<std::string> &args, const std::filesystem::path &workDir = {})
{
    return runProgram(HILLWRIGHT_CLI, args, workDir);
}

using testsupport::readBytes;
using testsupport::writeBytes;

// The grey-ramp gradient committed with the sources (entry k = k, k, k, 0).
inline std::filesystem::path greyRampGradient()
{
    return std::filesystem::path(HILLWRIGHT_SOURCE_DIR) / "data" / "gradient.pix";
}

// An example map committed with the sources, e.g. "hill.bmp".
inline std::filesystem::path exampleMap(const std::string &name)
{
    return std::filesystem::path(HILLWRIGHT_SOURCE_DIR) / "examples" / name;
}

} // namespace clitest
