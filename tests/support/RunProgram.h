// Runs one of the project's executables as a user would and captures what it says.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs program with args in workDir (the current folder when empty) and waits for it, with the
// environment given or, when that is empty, this process's own. Returns its exit code and
// output; exitCode is -1 when it crashed or did not finish in 60 s.
inline ProgramResult runProgram(const std::filesystem::path &program, const std::vector<std::string> &args,
    const std::filesystem::path &workDir = {}, const QProcessEnvironment &environment = QProcessEnvironment())
{
    QStringList arguments;
    for (const std::string &arg : args)
        arguments << QString::fromStdString(arg);
    QProcess process;
    if (!workDir.empty())
        process.setWorkingDirectory(QString::fromStdString(workDir.string()));
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program.string()), arguments);
    ProgramResult result;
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

} // namespace testsupport
