// Runs one of the project's executables as a user would and captures what it says.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#ifndef _WIN32 // RunLimited is a POSIX test tool: fork, setrlimit
#include <sys/resource.h>
#include <sys/wait.h>
#endif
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
inline ProgramResult RunProgram(const std::filesystem::path &program, const std::vector<std::string> &args,
    const std::filesystem::path &workDir = {}, const QProcessEnvironment &environment = QProcessEnvironment())
{
    QStringList arguments;
    for (const std::string &arg : args)
        arguments << QString::fromStdString(arg);
    QProcess process;
    if (!workDir.empty())
        process.setWorkingDirectory(QString::fromStdU16String(workDir.u16string()));
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program.string()), arguments);
    ProgramResult result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        // Said in the test's own output, so that a failure with -1 tells a start that failed from
        // a crash or a hang.
        std::cerr << "RunProgram: " << program.string() << " ended abnormally: " << process.errorString().toStdString()
                  << " (error " << process.error() << ", exit code 0x" << std::hex
                  << static_cast<unsigned>(process.exitCode()) << std::dec << ")\n";
        process.kill();
        process.waitForFinished();
    } else {
        result.exitCode = process.exitCode();
    }
    QByteArray out = process.readAllStandardOutput();
    QByteArray err = process.readAllStandardError();
#ifdef _WIN32
    // A Windows console program's streams are in text mode, which writes each "\n" as "\r\n";
    // the tests compare the lines as the program wrote them.
    out.replace("\r\n", "\n");
    err.replace("\r\n", "\n");
#endif
    result.out = out.toStdString();
    result.err = err.toStdString();
    return result;
}

#ifndef _WIN32
struct ChildResult {
    int exitCode = -1; // -1 when ended by a signal
    int signal = 0;
    std::string err;
};

// Runs program with args in a forked child whose signals are all at their defaults (so SIGXFSZ
// would end it, as in a plain shell) under the given resource limit, in workDir (this process's
// folder when empty); returns how it ended and what it said on stderr (its stdout is this
// process's). A child still running after 60 s is ended by SIGALRM, so that a program that hangs
// under the limit fails the test instead of stalling it.
inline ChildResult RunLimited(const std::filesystem::path &program, const std::vector<std::string> &args, int resource,
    rlim_t limit, const std::filesystem::path &workDir = {})
{
    const std::string folder = workDir.string();
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char *> pointers;
    for (std::string &arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    // glibc reserves 64 MiB of address space for each malloc arena it makes when threads meet in
    // malloc, so how much of an address-space limit a child uses would depend on the timing of
    // its threads (on a busy machine, one arena more); under that limit it gets one arena.
    std::vector<std::string> environment;
    for (char **entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    if (resource == RLIMIT_AS)
        environment.emplace_back("MALLOC_ARENA_MAX=1");
    std::vector<char *> environmentPointers;
    for (std::string &entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        for (int s = 1; s < NSIG; ++s)
            ::signal(s, SIG_DFL);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        const rlimit limited{limit, limit};
        ::setrlimit(resource, &limited);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            ::_exit(127);
        ::alarm(60); // kept across exec
        ::execve(pointers[0], pointers.data(), environmentPointers.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    ChildResult result;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            result.err.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}
#endif

} // namespace testsupport
