// A program's command line as a user starts it without any display: the case table's row and
// its check, shared by the programs that open windows.
#pragma once

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QString>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

namespace testsupport {

struct CommandCase {
    const char *name;
    std::vector<std::string> args;
    int exitCode;
    const char *out; // text stdout must hold; empty: stdout must be empty
    const char *err; // text stderr must hold; empty: stderr must be empty
};

inline void PrintTo(const CommandCase &c, std::ostream *out)
{
    *out << c.name;
}

// Runs program with args in an environment that names no display at all.
inline ProgramResult RunWithoutDisplay(const std::filesystem::path &program, const std::vector<std::string> &args)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return RunProgram(program, args, {}, environment);
}

// Checks what run gave against the case: exit code, the texts, and that a failure for want of a
// display is one plain line rather than Qt's plugin trace.
inline void ExpectAnswer(const CommandCase &c, const ProgramResult &run)
{
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (*c.out == '\0') {
        EXPECT_EQ(run.out, "");
    } else {
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    }
    if (*c.err == '\0') {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        if (c.exitCode == 1) {
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        }
    }
}

} // namespace testsupport
