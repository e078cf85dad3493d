/*
 * Checks what the program decides before it shows a window: which action its arguments ask for,
 * how it words its errors and which status it exits with. Table-driven suites call the parsing and
 * text functions directly. The Program and AbsentDisplay tests start the built executable with a
 * controlled environment and compare its exit code and both output streams. In those runs 0 goes
 * with printed help or version, 1 with no usable display and 2 with an unknown option. Arguments
 * and environment values quoted in an error are expected in escaped form.
 */
#include "StartCommand.h"

#include "DisplayCheck.h"
#include "Fixtures.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quaverly {
namespace {

using Action = StartCommand::Action;

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    // Without a value no path was given, which differs from an empty path.
    std::optional<std::string> path;
    // Compared for each row, so the empty default also demands that no option is reported where
    // none was refused.
    const char* unknownOption = "";
};

void PrintTo(const CommandCase& row, std::ostream* out) {
    *out << row.name;
}

// The first option settles the action and later arguments no longer count: "Music" before --help
// is kept as the path, while "a.mp3" after --exact is not. After "--" even "--help" is a path. The
// byte E9 on its own is not valid UTF-8 and still has to arrive unchanged.
const CommandCase kCommands[] = {
    {"Nothing", {}, Action::OpenWindow, std::nullopt},
    {"OnePath", {"Music"}, Action::OpenWindow, "Music"},
    {"TheFirstPathCounts", {"a.mp3", "b.mp3"}, Action::OpenWindow, "a.mp3"},
    {"BytesThatAreNotUtf8", {"caf\xe9.mp3"}, Action::OpenWindow, "caf\xe9.mp3"},
    {"ADashAloneIsAPath", {"-"}, Action::OpenWindow, "-"},
    {"PathAfterTheEndOfOptions", {"--", "--help"}, Action::OpenWindow, "--help"},
    {"Help", {"--help"}, Action::PrintHelp, std::nullopt},
    {"HelpAfterAPath", {"Music", "--help"}, Action::PrintHelp, "Music"},
    {"Version", {"--version"}, Action::PrintVersion, std::nullopt},
    {"TheFirstOptionDecides", {"--version", "--help"}, Action::PrintVersion, std::nullopt},
    {"UnknownOption", {"--exact", "a.mp3"}, Action::UsageError, std::nullopt, "--exact"},
    {"UnknownShortOption", {"-x"}, Action::UsageError, std::nullopt, "-x"},
};

class ReadingTheCommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ReadingTheCommandLine, FindsTheActionAndThePath) {
    const CommandCase& row = GetParam();
    const StartCommand command = ReadStartCommand(row.arguments);
    EXPECT_EQ(command.action, row.action);
    EXPECT_EQ(command.path, row.path);
    EXPECT_EQ(command.unknownOption, row.unknownOption);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadingTheCommandLine, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramName, IsTheLastPartOfThePathItWasStartedBy) {
    EXPECT_EQ(ProgramName("/usr/local/bin/quaverly"), "quaverly");
    EXPECT_EQ(ProgramName("./quaverly"), "quaverly");
    EXPECT_EQ(ProgramName("quaverly"), "quaverly");
    // An empty start path has no last part, so a fixed name takes its place.
    EXPECT_EQ(ProgramName(""), "quaverly");
#ifdef _WIN32
    // The backslash separates folders only on Windows, and the extension stays in the name.
    EXPECT_EQ(ProgramName("C:\\Program Files\\Quaverly\\quaverly.exe"), "quaverly.exe");
#endif
}

struct UsageErrorCase {
    const char* name;
    std::string option;
    std::string shown;
};

void PrintTo(const UsageErrorCase& row, std::ostream* out) {
    *out << row.name;
}

const UsageErrorCase kUsageErrors[] = {
    {"PlainOption", "--totals", "--totals"},
    {"TerminalTitleSequence", "--x\x1b]0;title\x07", "--x\\x1B]0;title\\x07"},
    {"LineBreak", "--a\nb", "--a\\x0Ab"},
    {"ByteThatIsNotUtf8", "--caf\xe9", "--caf\\xE9"},
    {"C1Control",
     "--a\xc2\x9b"
     "2J",
     "--a\\u009B2J"},
};

class UsageError : public ::testing::TestWithParam<UsageErrorCase> {};

TEST_P(UsageError, ShowsTheOptionEscaped) {
    const UsageErrorCase& row = GetParam();
    EXPECT_EQ(UsageErrorText("quaverly", row.option),
              "quaverly: unknown option '" + row.shown + "' (see --help)\n");
}

INSTANTIATE_TEST_SUITE_P(Options, UsageError, ::testing::ValuesIn(kUsageErrors),
                         [](const auto& info) { return std::string(info.param.name); });

struct DisplayCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> arguments;
    bool named;
};

void PrintTo(const DisplayCase& row, std::ostream* out) {
    *out << row.name;
}

// A variable set to an empty value counts as unset. ":0" counts as named whether or not a server
// runs there, and the word "offscreen" counts only as the value of a platform option.
const DisplayCase kDisplays[] = {
    {"Nothing", {}, {}, false},
    {"EmptyValues", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, {}, false},
    {"OtherVariables", {{"TERM", "xterm"}, {"HOME", "/root"}}, {"Music"}, false},
    {"AnXServer", {{"DISPLAY", ":0"}}, {}, true},
    {"AWaylandCompositor", {{"WAYLAND_DISPLAY", "wayland-0"}}, {}, true},
    {"APlatformInTheEnvironment", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, true},
    {"APlatformOption", {}, {"-platform", "offscreen"}, true},
    {"APlatformOptionWithTwoDashes", {}, {"--platform", "offscreen"}, true},
    {"APlatformOptionWithItsValue", {}, {"-platform=offscreen"}, true},
    {"APathNamedLikeTheOptionsValue", {}, {"offscreen"}, false},
};

class Display : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(Display, IsNamedByTheEnvironmentOrAPlatformOption) {
    const DisplayCase& row = GetParam();
    // Stands in for getenv: null for a missing variable, otherwise a pointer into the row's map,
    // which outlives the call. The machine's own environment therefore cannot change the result.
    const auto read = [&row](const char* name) -> const char* {
        const auto found = row.environment.find(name);
        return found == row.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(DisplayNamed(read, row.arguments), row.named);
}

INSTANTIATE_TEST_SUITE_P(Environments, Display, ::testing::ValuesIn(kDisplays),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProgramRun {
    // Stays -1 when the program times out or crashes, a status that none of the tests expects.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built program with no display at all (no X server, no Wayland, no platform chosen),
// but for what `named` sets.
ProgramRun RunWithoutDisplay(const QStringList& arguments,
                             const std::map<std::string, std::string>& named = {}) {
    // The child inherits the rest of the environment, since it may need other variables to start
    // at all.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    // Inserted after the removal, so a test can set one of the three removed variables again.
    for (const auto& [name, value] : named) {
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUAVERLY_PROGRAM_PATH), arguments);
    // Gives the child an immediate end of input, so it cannot hang waiting on standard input.
    process.closeWriteChannel();
    ProgramRun run;
    // Also false when the program could not be started. Either way the caller gets -1 and two
    // empty texts.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is turned into
    // -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

TEST(Program, PrintsItsHelpWithoutADisplayAndNamesItselfWithoutItsPath) {
    const ProgramRun run = RunWithoutDisplay({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The child was started by its full path, so this line also proves that the path was stripped.
    // Without a line break, find returns npos and substr keeps the whole output.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Usage: quaverly [PATH]");
    for (const char* mention : {"--help", "--version", "dropped", "Exact analysis"}) {
        EXPECT_NE(run.out.find(mention), std::string::npos) << mention;
    }
    EXPECT_EQ(run.err, "");
}

TEST(Program, PrintsItsVersionWithoutADisplay) {
    const ProgramRun run = RunWithoutDisplay({QStringLiteral("--version")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string("quaverly ") + QUAVERLY_VERSION + "\n");
}

TEST(Program, SaysInOneLineThatThereIsNoDisplayAndWhatToDoInstead) {
    const ProgramRun run = RunWithoutDisplay({});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    // The first line break is also the last character, so the message is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    for (const char* mention : {"quaverly: no display", "xvfb-run", "quaverly-report"}) {
        EXPECT_NE(run.err.find(mention), std::string::npos) << mention << " in " << run.err;
    }
}

// A display the environment names where nothing answers: the same one line and status as with
// none, not the toolkit's abort. XDG_RUNTIME_DIR points at an empty folder, where no compositor
// can be listening.
struct AbsentDisplayCase {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* named; // as the line shows it
};

void PrintTo(const AbsentDisplayCase& row, std::ostream* out) {
    *out << row.name;
}

// When both variables are set, the message names both, DISPLAY first, joined by "or".
const AbsentDisplayCase kAbsentDisplays[] = {
    {"StaleXDisplay", {{"DISPLAY", ":987"}}, "DISPLAY=:987"},
    {"WaylandWithoutCompositor",
     {{"WAYLAND_DISPLAY", "no-compositor-here"}},
     "WAYLAND_DISPLAY=no-compositor-here"},
    {"Both",
     {{"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", "no-compositor-here"}},
     "DISPLAY=:987 or WAYLAND_DISPLAY=no-compositor-here"},
};

class AbsentDisplay : public ::testing::TestWithParam<AbsentDisplayCase> {};

TEST_P(AbsentDisplay, IsSaidInOneLineWithTheStatusOfNoDisplay) {
    const AbsentDisplayCase& row = GetParam();
    // Has to outlive the child process, which is pointed at this folder.
    const testing::TempFolder runtime;
    std::map<std::string, std::string> environment = row.environment;
    environment["XDG_RUNTIME_DIR"] = runtime.path();
    const ProgramRun run = RunWithoutDisplay({}, environment);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "");
    // Comparing the whole stream also rules out toolkit messages before or after the line.
    EXPECT_EQ(run.err, "quaverly: no display to show the window on (nothing answers at " +
                           std::string(row.named) +
                           "): start it with 'xvfb-run quaverly', or use the batch command "
                           "('quaverly-report PATH...')\n");
}

INSTANTIATE_TEST_SUITE_P(Environments, AbsentDisplay, ::testing::ValuesIn(kAbsentDisplays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AbsentDisplayText, ShowsWhatTheEnvironmentNamesEscaped) {
    const auto read = [](const char* name) -> const char* {
        // Returns a string literal, which stays valid after the lambda's temporary string is gone.
        return std::string(name) == "DISPLAY" ? "\x1b]0;x\x07:1" : nullptr;
    };
    const std::string line = DisplayNotThereText("quaverly", read);
    EXPECT_NE(line.find("(nothing answers at DISPLAY=\\x1B]0;x\\x07:1)"), std::string::npos)
        << line;
    // No raw escape byte may remain, or a terminal would act on it.
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
}

TEST(Program, RefusesAnUnknownOptionWithoutADisplay) {
    const ProgramRun run = RunWithoutDisplay({QStringLiteral("--bogus")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quaverly: unknown option '--bogus' (see --help)\n");
}

TEST(Program, RefusesAnUnknownOptionWithoutOpeningAWindow) {
    // The offscreen platform would let a window open, so status 2 shows that the option is refused
    // even when a display is available.
    const ProgramRun run =
        RunWithoutDisplay({QStringLiteral("--totals")}, {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    // Searched for rather than compared whole, so other output on the error stream does not fail
    // the test.
    EXPECT_NE(run.err.find("quaverly: unknown option '--totals' (see --help)\n"), std::string::npos)
        << run.err;
}

// Letters that no ANSI code page of Windows holds reach the program as given and are shown as
// UTF-8: the arguments are read as the system gives them, not through argv's code page.
TEST(Program, ReadsAnArgumentWithLettersOfAnyScript) {
    const ProgramRun run = RunWithoutDisplay({QStringLiteral("--\u97F3\u697D-\u03BB-caf\u00E9")},
                                             {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(run.exitCode, 2);
    // The expected text spells out the UTF-8 bytes: U+97F3 is E9 9F B3, U+03BB is CE BB and U+00E9
    // is C3 A9.
    EXPECT_NE(run.err.find(
                  "unknown option '--\xE9\x9F\xB3\xE6\xA5\xBD-\xCE\xBB-caf\xC3\xA9' (see --help)"),
              std::string::npos)
        << run.err;
}

} // namespace
} // namespace quaverly
