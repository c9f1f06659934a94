// Runs the hillwright-cli executable as a user would and captures what it says.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

namespace clitest {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs hillwright-cli with args in workDir (the current folder when empty) and waits for it.
// Returns its exit code and output; exitCode is -1 when it crashed or did not finish in 60 s.
inline CliResult runCli(const std::vector<std::string> &args, const std::filesystem::path &workDir = {})
{
    QStringList arguments;
    for (const std::string &arg : args)
        arguments << QString::fromStdString(arg);
    QProcess process;
    if (!workDir.empty())
        process.setWorkingDirectory(QString::fromStdString(workDir.string()));
    process.start(QStringLiteral(HILLWRIGHT_CLI), arguments);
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

} // namespace clitest
