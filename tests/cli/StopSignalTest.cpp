#include "ReportProcess.h"
#include "StreamFixtures.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace quaverly::testing {
namespace {

SharedFolder gFolder;

// A cut file and a clean one, fed through a list that the script holds open: the run cannot end
// by itself, so the signal always finds it running.
class StopSignal : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        gFolder.make();
        Stream cut;
        cut.frames(kL3At128k, 417, 49).frames(kL3At128k, 300).write(gFolder / "cut.mp3");
        Stream clean;
        Cbr50(clean).write(gFolder / "clean.mp3");
    }
    static void TearDownTestSuite() { gFolder.remove(); }
};

// Starts the command on a list held open, feeds it the paths, waits until `$1/err` or `$1/out`
// holds the text waited for, sends the signal, and tells the status; then the output.
std::string HeldListScript(const std::string& options, const std::string& paths,
                           const std::string& waitFile, const std::string& waitFor,
                           const std::string& signal) {
    return R"(rm -f "$1/list" "$1/out" "$1/err"; mkfifo "$1/list" || exit 9
"$0" )" + options +
           R"( --files-from "$1/list" >"$1/out" 2>"$1/err" &
run=$!
exec 3>"$1/list"
printf '%s\n' )" +
           paths + R"( >&3
tries=0
until grep -q ')" +
           waitFor + R"(' "$1/)" + waitFile +
           R"(" || [ $tries -ge 6000 ]; do tries=$((tries + 1)); sleep 0.01; done
kill -)" + signal +
           R"( $run
wait $run
echo "status $?"
exec 3>&-
cat "$1/out")";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A check's findings go out as they are found; stopped, it keeps them and closes with its count
// over the files done, and ends with 128 + the signal.
TEST_F(StopSignal, KeepsACheckFindingsAndItsSummary) {
    for (const auto& [signal, status] :
         {std::pair{"TERM", "143"}, std::pair{"INT", "130"}, std::pair{"HUP", "129"}}) {
        SCOPED_TRACE(signal);
        const Outcome run = ReportInShell(
            HeldListScript("--check", R"("$1/clean.mp3" "$1/cut.mp3")", "out", "truncated", signal),
            gFolder.path());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(Lines(run.out), (std::vector<std::string>{std::string("status ") + status,
                                                            gFolder / "cut.mp3" + ": truncated",
                                                            "1 of 2 files have problems"}))
            << run.err;
    }
}

// Records held back to be written together are written whole: every line of JSON parses, and
// every file done before the stop is there.
TEST_F(StopSignal, LeavesEveryRecordWhole) {
    // The message for a missing file comes as its record is made, once the two files before it
    // are done: results come in order.
    const Outcome run =
        ReportInShell(HeldListScript("--json", R"("$1/cut.mp3" "$1/clean.mp3" "$1/missing.mp3")",
                                     "err", "missing", "TERM"),
                      gFolder.path());
    ASSERT_TRUE(run.finished);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4U) << run.out << run.err;
    EXPECT_EQ(lines[0], "status 143");
    const std::vector<std::string> names{"cut.mp3", "clean.mp3", "missing.mp3"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        QJsonParseError error{};
        const QJsonDocument record =
            QJsonDocument::fromJson(QByteArray::fromStdString(lines[i + 1]), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << lines[i + 1];
        EXPECT_EQ(record.object().value(QStringLiteral("FileName")).toString().toStdString(),
                  gFolder / names[i]);
    }
}

} // namespace
} // namespace quaverly::testing
