// "info --json" with odd file names: the output is JSON a strict parser accepts, whatever the bytes.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/HeightMatrix.h"
#include "tests/cli/CliRunner.h"

namespace fs = std::filesystem;

namespace {

// Runs argv (the words as raw bytes, which QProcess would re-encode) in folder and returns its
// standard output, or "exit N" when it did not end with 0.
std::string runRaw(const std::vector<std::string> &argv, const fs::path &folder)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        std::vector<char *> words;
        for (const std::string &word : argv)
            words.push_back(const_cast<char *>(word.c_str()));
        words.push_back(nullptr);
        ::execvp(words[0], words.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return out;
}

// Reads the JSON in file with Python's strict parser (UTF-8 only, no bare control characters)
// and prints the "file" field as Python's ascii() spells it.
const char *const StrictParser = "import json, sys\n"
                                 "text = open(sys.argv[1], 'rb').read().decode('utf-8', errors='strict')\n"
                                 "print(ascii(json.loads(text, strict=True)['file']), end='')\n";

TEST(InfoJsonTest, FileNamesOfAnyBytesGiveJsonAStrictParserAccepts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path folder = dir.path().toStdString();
    const auto encoded = core::EncodeMatrix(core::HeightMatrix{});
    const std::vector<unsigned char> matrix(encoded.begin(), encoded.end());

    struct Case {
        std::string label;
        std::string name;   // the file's name as bytes
        std::string parsed; // the "file" field as ascii() shows it
    };
    const Case cases[] = {
        {"plain", "plain.mtx", "'plain.mtx'"},
        {"UTF-8 passes through", "h\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e.mtx", "'h\\xe9 \\u20ac \\U0001d11e.mtx'"},
        {"a Latin-1 byte", "bad\xff.mtx", "'bad\\ufffd.mtx'"},
        {"a sequence cut short", "cut\xe2\x82.mtx", "'cut\\ufffd\\ufffd.mtx'"},
        {"an overlong slash", "long\xc0\xaf.mtx", "'long\\ufffd\\ufffd.mtx'"},
        {"a surrogate", "half\xed\xa0\x80.mtx", "'half\\ufffd\\ufffd\\ufffd.mtx'"},
        {"beyond U+10FFFF", "far\xf4\x90\x80\x80.mtx", "'far\\ufffd\\ufffd\\ufffd\\ufffd.mtx'"},
        {"quote, backslash, control", "q\"b\\t\x01.mtx", "'q\"b\\\\t\\x01.mtx'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        clitest::WriteBytes(folder / c.name, matrix);
        const std::string json = runRaw({HILLWRIGHT_CLI, "info", "--json", c.name}, folder);
        ASSERT_TRUE(json.starts_with("{\"file\":")) << json;
        clitest::WriteBytes(folder / "out.json", std::vector<unsigned char>(json.begin(), json.end()));
        EXPECT_EQ(runRaw({"python3", "-c", StrictParser, "out.json"}, folder), c.parsed);
        fs::remove(folder / c.name);
    }
}

} // namespace
