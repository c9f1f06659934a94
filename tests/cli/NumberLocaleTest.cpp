// Every number option of the converter and the viewer reads the same in every locale: '.' and
// ',' both before the fraction, "1e2" as 100, never nan or inf, the range in short words.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using clitest::RunProgram;
using testsupport::ProgramResult;

// The locales that write a decimal comma (and Turkish, whose letter case is its own), made with
// localedef into a folder of the test's own (LOCPATH), so nothing of the system changes.
const char *const OtherLocales[] = {"ru_RU", "de_DE", "tr_TR"};

// The locales are built once for the whole suite and shared through the static members. The test
// process keeps its own locale throughout: only the programs it starts see another one, through
// the environment that environment() builds for them.
class NumberLocaleTest : public testing::Test {
protected:
    // Runs once, before the first test. A failure here is only recorded in s_missing, and SetUp
    // then turns it into a skip with the reason, so a machine without the locale sources doesn't
    // report a failed test.
    static void SetUpTestSuite()
    {
        s_locales = std::make_unique<testsupport::TempFolder>();
        for (const char *locale : OtherLocales) {
            QProcess localedef;
            // The last argument is a path with a slash in it, so localedef writes a folder there,
            // such as ru_RU.UTF-8, instead of adding to the system's locales.
            localedef.start(QStringLiteral("localedef"),
                {QStringLiteral("-i"), QString::fromLatin1(locale), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                    QString::fromStdString((*s_locales / (std::string(locale) + ".UTF-8")).string())});
            // Covers a localedef that can't be started, one still running after 60 seconds, and
            // one that ended without making its folder. The exit code isn't looked at; the folder
            // decides.
            if (!localedef.waitForFinished(60000) || !fs::exists(*s_locales / (std::string(locale) + ".UTF-8"))) {
                // The first failure ends the loop, so the message names one locale even if the
                // later ones would fail as well.
                s_missing = std::string("cannot make the locale ") + locale +
                    " with localedef (Debian package locales): " + localedef.readAllStandardError().toStdString();
                return;
            }
        }
    }
    // Lets go of the folder when the suite ends instead of leaving it to the destruction of static
    // objects at program exit.
    static void TearDownTestSuite() { s_locales.reset(); }

    // Runs before each test; a skip raised here keeps the test body from running at all.
    void SetUp() override
    {
        if (!s_missing.empty())
            GTEST_SKIP() << s_missing;
    }

    // The environment of a program run in locale ("C" or one of OtherLocales).
    static QProcessEnvironment environment(const std::string &locale)
    {
        // Starts from the caller's environment so that PATH and the like still reach the program;
        // the three inserts replace any values already set.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LOCPATH"), QString::fromStdString(s_locales->path().string()));
        // LC_ALL outranks LANG and the single LC_ variables, so the settings of whoever runs the
        // test don't matter. The suffix must match the folder names made in SetUpTestSuite:
        // "de_DE" becomes "de_DE.UTF-8", while "C" is built in and stays bare.
        environment.insert(
            QStringLiteral("LC_ALL"), QString::fromStdString(locale == "C" ? locale : locale + ".UTF-8"));
        // Lets the viewer draw its snapshot without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    static inline std::unique_ptr<testsupport::TempFolder> s_locales;
    // Empty means that every locale was made.
    static inline std::string s_missing;
};

// What a call gave: its exit code, the first line it wrote on stderr, and the file it made.
struct Outcome {
    // Stays -1 in an Outcome that was never filled in, which no expected exit code equals.
    int exitCode = -1;
    std::string firstError;
    std::vector<unsigned char> output;
    bool operator==(const Outcome &) const = default;
};

// GoogleTest picks this up to print an Outcome when a comparison fails. It gives the size of the
// output, not its bytes, so two outcomes that differ only in content print alike.
std::ostream &operator<<(std::ostream &out, const Outcome &outcome)
{
    return out << "exit " << outcome.exitCode << ", \"" << outcome.firstError << "\", " << outcome.output.size()
               << " bytes";
}

TEST_F(NumberLocaleTest, EveryNumberOptionReadsTheSameInEveryLocale)
{
    const testsupport::TempFolder folder;
    fs::copy_file(clitest::ExampleMap("hill.bmp"), folder / "hill.bmp");
    // Without -o the matrix lands beside the map as hill.mtx, which is why the example is copied
    // first. The export and view cases below all read that matrix.
    ASSERT_EQ(clitest::RunCli({"convert", (folder / "hill.bmp").string()}).exitCode, 0);
    const std::string matrix = (folder / "hill.mtx").string();
    const std::string map = (folder / "hill.bmp").string();
    const std::string gradient = clitest::GreyRampGradient().string();

    struct Case {
        std::string label;
        fs::path program;
        std::vector<std::string> args; // "OUT" stands for the case's output file
        int exitCode;
        std::string firstError;   // the first line on stderr; empty for none
        // It must be the label of an earlier row, because outcomes are looked up as the rows run.
        // An unknown or later label would yield a default Outcome with exit code -1, and the
        // comparison would fail.
        std::string sameOutputAs; // the label of a case whose output must be byte for byte this one's
    };
    const fs::path cli = HILLWRIGHT_CLI;
    const fs::path view = HILLWRIGHT_VIEW;
    const std::vector<std::string> snapshot = {matrix, "--3d", "--size", "24x16", "--snapshot", "OUT"};
    // Appends a case's own options to the common snapshot call; each use works on a fresh copy of
    // the arguments.
    const auto viewing = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = snapshot;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    // Rows come in groups: one spelling sets the reference and the others must give the same
    // bytes, as 0.5, "0,5" and 5e-1 do. In the viewer 25e-1, 405e-1 and 1005e-1 are 2.5, 40.5 and
    // 100.5. Refused values exit with 2, and a message that quotes the value repeats it as typed,
    // comma included.
    const Case cases[] = {
        {"cellsize point", cli, {"export", matrix, "-o", "OUT.asc", "--cellsize", "0.5"}, 0, "", ""},
        {"cellsize comma", cli, {"export", matrix, "-o", "OUT.asc", "--cellsize", "0,5"}, 0, "", "cellsize point"},
        {"cellsize exponent", cli, {"export", matrix, "-o", "OUT.asc", "--cellsize", "5e-1"}, 0, "", "cellsize point"},
        {"cellsize nan", cli, {"export", matrix, "-o", "OUT.asc", "--cellsize", "nan"}, 2, "--cellsize: must be finite",
            ""},
        {"cellsize inf", cli, {"export", matrix, "-o", "OUT.asc", "--cellsize", "-inf"}, 2,
            "--cellsize: must be finite", ""},
        {"cellsize zero", cli, {"export", matrix, "-o", "OUT.asc", "--cellsize", "0,0"}, 2,
            "--cellsize: must be greater than 0", ""},
        {"distance point", cli,
            {"snap", map, "--gradient", gradient, "-o", "OUT.bmp", "--metric", "rgb", "--max-distance", "20.5"}, 0, "",
            ""},
        {"distance comma", cli,
            {"snap", map, "--gradient", gradient, "-o", "OUT.bmp", "--metric", "rgb", "--max-distance", "20,5"}, 0, "",
            "distance point"},
        {"distance nan", cli, {"snap", map, "--gradient", gradient, "-o", "OUT.bmp", "--max-distance", "nan"}, 2,
            "--max-distance: must be finite", ""},
        {"distance negative", cli, {"snap", map, "--gradient", gradient, "-o", "OUT.bmp", "--max-distance", "-0,5"}, 2,
            "--max-distance: must be 0 or more", ""},
        {"fill exponent", cli, {"template", "-o", "OUT.bmp", "--gradient", gradient, "--fill", "1e2"}, 0, "", ""},
        {"fill plain", cli, {"template", "-o", "OUT.bmp", "--gradient", gradient, "--fill", "100"}, 0, "",
            "fill exponent"},
        {"fill fraction", cli, {"template", "-o", "OUT.bmp", "--gradient", gradient, "--fill", "2,5"}, 2,
            "--fill: must be a whole number from 0 to 255, not 2,5", ""},
        {"fill too large", cli, {"template", "-o", "OUT.bmp", "--gradient", gradient, "--fill", "256"}, 2,
            "--fill: must be a whole number from 0 to 255, not 256", ""},
        {"map text comma", cli, {"convert", map, "-o", "OUT.mtx", "--max", "300,0"}, 0, "", ""},
        {"map text point", cli, {"convert", map, "-o", "OUT.mtx", "--max", "300.0"}, 0, "", "map text comma"},
        {"view point", view, viewing({"--exaggeration", "2.5", "--elevation", "40.5", "--azimuth", "100.5"}), 0, "",
            ""},
        {"view comma", view, viewing({"--exaggeration", "2,5", "--elevation", "40,5", "--azimuth", "100,5"}), 0, "",
            "view point"},
        {"view scale exponent", view,
            viewing({"--vertical-scale", "25e-1", "--elevation", "405e-1", "--azimuth", "1005e-1"}), 0, "",
            "view point"},
        {"view elevation", view, viewing({"--elevation", "4,5"}), 2, "--elevation: must be from 5 to 89, not 4,5", ""},
        {"view azimuth nan", view, viewing({"--azimuth", "nan"}), 2, "--azimuth: must be finite", ""},
        {"view scale inf", view, viewing({"--vertical-scale", "inf"}), 2, "--vertical-scale: must be finite", ""},
    };

    std::map<std::string, std::map<std::string, Outcome>> outcomes; // by locale, then by case
    // "C" has to come first: the other locales are compared with its stored outcomes.
    for (const std::string locale : {"C", "ru_RU", "de_DE", "tr_TR"}) {
        SCOPED_TRACE(locale);
        const QProcessEnvironment env = environment(locale);
        if (locale != "C") {
            // The locale is in force: printf writes its decimal comma.
            QProcess printf;
            printf.setProcessEnvironment(env);
            printf.start(QStringLiteral("printf"), {QStringLiteral("%.1f"), QStringLiteral("0.5")});
            printf.waitForFinished();
            // A locale that can't be loaded would leave programs with the plain C behaviour, and
            // every comparison below would then pass without testing anything.
            ASSERT_EQ(printf.readAllStandardOutput().toStdString(), "0,5") << "the locale is not in force";
        }
        for (const Case &c : cases) {
            SCOPED_TRACE(c.label);
            // The row's index, taken from its address in the array, keeps file names apart: the
            // second row under ru_RU writes ru_RU-1.asc. This needs c to be a reference into
            // cases, not a copy.
            const fs::path out = folder / (locale + "-" + std::to_string(&c - cases));
            std::vector<std::string> args = c.args;
            std::string made;
            // Only the first three letters are replaced, so the extension that picks the format
            // survives: "OUT.asc" becomes the path above plus ".asc". The last path replaced is
            // kept in made.
            for (std::string &arg : args)
                if (arg.starts_with("OUT"))
                    arg = made = out.string() + arg.substr(3);
            const ProgramResult result = RunProgram(c.program, args, folder.path(), env);
            // When stderr has no line break, find gives npos and substr takes the whole text; an
            // empty stderr gives an empty string.
            Outcome outcome{result.exitCode, result.err.substr(0, result.err.find('\n')), {}};
            if (!made.empty() && fs::exists(made))
                outcome.output = clitest::ReadBytes(made);
            EXPECT_EQ(outcome.exitCode, c.exitCode) << result.err;
            EXPECT_EQ(outcome.firstError, c.firstError);
            // A call that succeeds must write something, and a refused one must leave no output
            // file with content.
            EXPECT_EQ(outcome.output.empty(), c.exitCode != 0);
            if (!c.sameOutputAs.empty()) {
                EXPECT_EQ(outcome, outcomes[locale][c.sameOutputAs]) << "differs from " << c.sameOutputAs;
            }
            if (locale != "C") {
                EXPECT_EQ(outcome, outcomes["C"][c.label]) << "differs from the C locale";
            }
            // Stored only after the comparisons, ready for later rows of this locale and, in the C
            // round, for the other locales.
            outcomes[locale][c.label] = outcome;
        }
    }
}

// The figures the converter prints (snap's largest distance, info's mean) keep their point in a
// decimal-comma locale: scripts read them.
TEST_F(NumberLocaleTest, PrintedFiguresAreTheSameInEveryLocale)
{
    const testsupport::TempFolder folder;
    fs::copy_file(clitest::ExampleMap("hill.bmp"), folder / "hill.bmp");
    // Makes the hill.mtx that the info call reads.
    ASSERT_EQ(clitest::RunCli({"convert", (folder / "hill.bmp").string()}).exitCode, 0);
    const std::string gradient = clitest::GreyRampGradient().string();
    // Relative names work because each call runs in the folder, and they keep the printed text
    // free of differing paths. Snap needs --force since snapped.bmp is still there from the
    // previous locale.
    const std::vector<std::vector<std::string>> calls = {
        {"info", "hill.mtx"},
        {"snap", "hill.bmp", "--gradient", gradient, "-o", "snapped.bmp", "--force", "--metric", "rgb"},
    };
    std::vector<std::string> inC;
    for (const std::string locale : {"C", "ru_RU", "de_DE", "tr_TR"}) {
        SCOPED_TRACE(locale);
        for (std::size_t k = 0; k < calls.size(); ++k) {
            const ProgramResult result = RunProgram(HILLWRIGHT_CLI, calls[k], folder.path(), environment(locale));
            // Stopping here also keeps inC[k] in bounds: a C call that failed would have added no
            // text for the later locales to be compared with.
            ASSERT_EQ(result.exitCode, 0) << result.err;
            if (locale == "C") {
                // Makes sure the figure is printed at all; otherwise equal texts without it would
                // prove nothing.
                EXPECT_NE(result.out.find(k == 0 ? ", mean " : "largest distance "), std::string::npos) << result.out;
                inC.push_back(result.out);
            } else {
                EXPECT_EQ(result.out, inC[k]);
            }
        }
    }
}

} // namespace
