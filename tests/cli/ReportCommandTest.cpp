/*
 * Runs the quaverly-report program on small made-up files and checks its exit status, standard
 * output and standard error. Each test fills its own temporary folder, runs the command through
 * Report or RunProgram, makes sure that it finished, and then compares the output as whole text or
 * as parsed JSON records. The cases cover the text report, totals, JSON, sizes past two gibibytes,
 * recursive listing, usage errors and exit statuses. Across them, 0 stands for success, 1 for a
 * file that could not be reported or counted, and 2 for a wrong command line.
 */
#include "BlockedFifoWriter.h"
#include "Fixtures.h"
#include "ReportProcess.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quaverly {
namespace {

using testing::Outcome;
using testing::Report;
using testing::RunProgram;
using testing::TempFolder;
using testing::WriteFile;
using testing::WriteFileStartingWith;

// Most tests here run with --estimate: it must give the output the command gave before the exact
// analysis became the default, byte for byte, and these expected texts pin it.

// An MPEG-1 Layer III, 128 kbit/s, 44100 Hz joint stereo file of 249 seconds.
void WriteGoodFile(const std::string& path) {
    // The four bytes are an MPEG frame header. FB holds version bits 11, layer bits 01 and a set
    // protection bit, which means no CRC; 90 holds bitrate index 9 (128 kbit/s) and 44100 Hz
    // without padding; 64 holds joint stereo, mode extension 2 and the original bit. GoodReport
    // and the JSON test expect these values, so a change to the header or the size must be carried
    // into both.
    WriteFileStartingWith(path, "FF FB 90 64", 4000000);
}

// The name is put in as it is, so a caller whose file name gets escaped must pass the escaped
// form. The size is 4000000 / 1024 = 3906.25, shown as 3,906, and the blank line at the end lets
// reports be joined to give the output for several files.
std::string GoodReport(const std::string& name) {
    return "Results:\n" + name +
           "\n"
           "Filesize: 3,906 Kb\n"
           "Length: 249 seconds (00:04:09)\n"
           "Version: MPEG-1.0 Layer III\n"
           "Encoding: 128kb 9592 frames\n"
           "Audio: 44100hz Joint Stereo (Stereo)\n"
           "Padding: False\n"
           "Private: False\n"
           "CRC Protection: False\n"
           "Copyrighted: False\n"
           "Original: True\n"
           "Emphasis: None\n"
           "\n";
}

// A failed file has no "Results:" line before its name, but it ends in a blank line as a good one
// does.
std::string FailedReport(const std::string& name) {
    return name + "\nData Not Available\n\n";
}

TEST(TextOutput, IsTheReportOfAFileWithABlankLineAfterIt) {
    TempFolder folder;
    const std::string file = folder / "Track01.mp3";
    // FA differs from the FB of WriteGoodFile only in the protection bit, which is 0 when a CRC
    // follows the header: hence "CRC Protection: True" below.
    WriteFileStartingWith(file, "FF FA 90 64", 4812345);

    const Outcome run = Report({"--estimate", file});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // The size is rounded to the nearest Kb, not cut: 4812345 / 1024 = 4699.6 gives 4,700. The
    // frame count is cut: 4812345 / 417 = 11540.4 gives 11540.
    EXPECT_EQ(run.out, "Results:\n" + file +
                           "\n"
                           "Filesize: 4,700 Kb\n"
                           "Length: 300 seconds (00:05:00)\n"
                           "Version: MPEG-1.0 Layer III\n"
                           "Encoding: 128kb 11540 frames\n"
                           "Audio: 44100hz Joint Stereo (Stereo)\n"
                           "Padding: False\n"
                           "Private: False\n"
                           "CRC Protection: True\n"
                           "Copyrighted: False\n"
                           "Original: True\n"
                           "Emphasis: None\n"
                           "\n");
    // A run without failures leaves standard error empty.
    EXPECT_EQ(run.err, "");
}

TEST(TextOutput, GivesAFailedFileItsNameAndDataNotAvailable) {
    TempFolder folder;
    const std::string good = folder / "good.mp3";
    const std::string silent = folder / "silent.mp3";
    WriteGoodFile(good);
    WriteFile(silent, 5000);

    // A failing file comes first and another last, so the run must go on after a failure and keep
    // the order of the arguments.
    const Outcome run = Report({"--estimate", silent, good, folder / "missing.mp3"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    // Failed files keep their place in standard output, between the reports of the good ones.
    EXPECT_EQ(run.out,
              FailedReport(silent) + GoodReport(good) + FailedReport(folder / "missing.mp3"));
}

// A folder of every kind of entry the listing must leave out or order.
void FillFolder(const TempFolder& folder) {
    // The names are written out of order on purpose. "b" and "C" tell an order that ignores case
    // from one by bytes, and "Track 2" and "Track 10" tell numbers compared by value from numbers
    // compared digit by digit. The last three are a hidden file and two whose names do not end in
    // .mp3.
    for (const char* name : {"Track 10.mp3", "Track 2.mp3", "C.mp3", "b.mp3", ".hidden.mp3",
                             "notes.txt", "a.mp3.bak"}) {
        WriteGoodFile(folder / name);
    }
    std::filesystem::create_directory(folder / "sub");
    // A good file one level down: it must stay out of the listing when --recursive is not given.
    WriteGoodFile(folder / "sub/inner.mp3");
}

TEST(TextOutput, ListsAFolderInNaturalOrderWithoutHiddenOrOtherFiles) {
    TempFolder folder;
    FillFolder(folder);

    const Outcome run = Report({"--estimate", folder.path()});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // Plain byte order would put C.mp3 before b.mp3 and Track 10.mp3 before Track 2.mp3.
    EXPECT_EQ(run.out, GoodReport(folder / "b.mp3") + GoodReport(folder / "C.mp3") +
                           GoodReport(folder / "Track 2.mp3") +
                           GoodReport(folder / "Track 10.mp3"));
}

TEST(TextOutput, AnalysesANonUtf8NameGivenDirectlyAndShowsItEscaped) {
    TempFolder folder;
    // These are the bytes that the octal \377\376 of the shell's printf makes below, so the file
    // written here is the one that the command is given.
    const std::string file = folder / "\xff\xfe.mp3";
    WriteGoodFile(file);
    // QProcess passes arguments as text, which cannot hold these bytes: the shell makes them.
    const Outcome run =
        RunProgram(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("exec \"$0\" --estimate \"$1/$(printf '\\377\\376.mp3')\""),
                    QStringLiteral(QUAVERLY_REPORT_PATH), QString::fromStdString(folder.path())},
                   QStringLiteral("C"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The doubled backslashes make the expected name plain ASCII text, a backslash and "xFF", and
    // not the raw byte.
    EXPECT_EQ(run.out, GoodReport(folder / "\\xFF\\xFE.mp3"));
}

// Opening a FIFO for reading normally waits until a writer opens it too, and this one has no
// writer: a command that simply opened it would hang.
TEST(TextOutput, DoesNotWaitOnAFifo) {
    TempFolder folder;
    const std::string fifo = folder / "f.mp3";
    ASSERT_TRUE(testing::MakeFifo(fifo));

    const Outcome run = Report({"--estimate", fifo});
    ASSERT_TRUE(run.finished) << "quaverly-report blocked on a FIFO";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, FailedReport(fifo));
}

#ifndef _WIN32 // FIFOs are POSIX's
// A song's name on a link to a FIFO, named or met in a folder: the FIFO is never opened, which
// would release the program waiting to write into it.
TEST(TextOutput, LeavesAWriterBlockedOnAFifoWaiting) {
    TempFolder folder;
    const testing::BlockedFifoWriter writer(folder / "feed");
    // The check means something only if the writer is blocked before the command runs, so this is
    // settled first.
    ASSERT_TRUE(writer.waiting());
    std::filesystem::create_directory(folder / "album");
    std::filesystem::create_symlink(folder / "feed", folder / "album/track.mp3");
    // The link is reached in two ways: named as an argument, and found while listing its folder
    // with --check.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{folder / "album/track.mp3"},
          std::vector<std::string>{"--check", folder / "album"}}) {
        SCOPED_TRACE(arguments.front());
        const Outcome run = Report(arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        // Only this part of the message is looked for, as the path before it differs with the
        // folder.
        EXPECT_NE(run.err.find("track.mp3: not a regular file"), std::string::npos) << run.err;
        // Checked after each run, so a failure is traced to the arguments that caused it.
        EXPECT_TRUE(writer.waiting()) << "the FIFO was opened";
    }
}
#endif

TEST(Totals, PrintOnlyTheTwoLinesOverTheSameFiles) {
    TempFolder folder;
    WriteGoodFile(folder / "a.mp3");
    WriteFile(folder / "b.mp3", 5000); // opens but fails: adds its 5000 bytes

    // The missing file lies outside the folder and is named on its own, which makes three files in
    // all.
    const Outcome run = Report({"--totals", "--estimate", folder.path(), folder / "missing.mp3"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    // Only the good file adds time: 249 seconds are 4 minutes and 9 seconds. The sizes are 4000000
    // + 5000 = 4005000 bytes, and 4005000 / 1024 = 3911.1 is shown as 3,911.
    EXPECT_EQ(run.out, "Total Time: 0:00:04:09\nTotal Size: 3,911 Kb\n");
    // No progress line when standard error is no terminal; the count of failures last.
    EXPECT_EQ(run.err, "quaverly-report: " + folder / "b.mp3" +
                           ": no frame header in the first 4096 bytes\n"
                           "quaverly-report: " +
                           folder / "missing.mp3" +
                           ": not found\n"
                           "quaverly-report: 2 of 3 files could not be counted\n");
}

TEST(Totals, UseTheSeparatorsOfTheUsersLocale) {
    TempFolder folder;
    WriteGoodFile(folder / "a.mp3");

    const Outcome run = Report({"--totals", "--estimate", folder.path()}, "fi_FI.UTF-8");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // The numbers are those of the other locale; only the separators change, the colons to points
    // and the comma to a no-break space.
    EXPECT_EQ(run.out, "Total Time: 0.00.04.09\nTotal Size: 3\u00A0906 Kb\n");
}

// Splits at line ends and leaves them out. For "a\nb\n" it gives "a" and "b", and start ends at 4,
// the size of the text. A last line without its line end is not returned but fails the check
// below; empty output gives no lines and passes.
std::vector<std::string> OutputLines(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = out.find('\n'); end != std::string::npos; end = out.find('\n', start)) {
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(start, out.size()) << "output does not end in a line end";
    return lines;
}

// The checks do not stop the caller: text that is no JSON object fails here and still gives an
// empty object, in which later lookups find nothing.
QJsonObject ParseObject(const std::string& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    EXPECT_TRUE(document.isObject()) << line;
    return document.object();
}

// A set drops the order of the keys, so comparing it with the expected one finds missing and extra
// keys but does not depend on how the object is sorted.
std::set<std::string> Keys(const QJsonObject& object) {
    std::set<std::string> keys;
    for (const QString& key : object.keys()) {
        keys.insert(key.toStdString());
    }
    return keys;
}

// The keys that a file's record holds whether it succeeded or failed. They are compared exactly,
// so the spellings are part of the output, "ChannelModeExtention" included. A failed record has
// "reason" besides, and a record whose shown name differs from its bytes has "FileNameBytes".
const std::set<std::string> kFileKeys = {"FileName",
                                         "refresh",
                                         "BitRate",
                                         "CRCProtected",
                                         "Frames",
                                         "FrameSize",
                                         "seconds",
                                         "Frequency",
                                         "FileSize",
                                         "TrueFileSize",
                                         "Version",
                                         "VersionText",
                                         "Layer",
                                         "LayerText",
                                         "Padding",
                                         "PrivateBit",
                                         "ChannelMode",
                                         "ChannelModeText",
                                         "ChannelModeExtention",
                                         "Copyright",
                                         "Original",
                                         "Emphasis",
                                         "EmphasisText",
                                         "Time"};

// The properties that must be written as true or false and not as 0 or 1.
const char* const kBooleanKeys[] = {"refresh",    "CRCProtected", "Padding",
                                    "PrivateBit", "Copyright",    "Original"};

// The significant digits of a decimal text: no sign, point, exponent or leading zeros.
std::string SignificantDigits(const std::string& text) {
    // Lets two spellings of one number be compared: "0.0028" and "2.8e-3" both give "28". The size
    // of the number is lost on the way, since "28" gives the same, so a caller must compare the
    // value separately.
    std::string digits;
    for (const char c : text) {
        if (c == 'e' || c == 'E') {
            break;
        }
        // A zero counts only after the first other digit; those before it merely place the point.
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) {
            digits += c;
        }
    }
    // Zeros at the end go too, so that "1200" and "1.2e3" both give "12".
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    return digits;
}

TEST(JsonOutput, HasOneObjectPerFileWithEveryPropertyByName) {
    TempFolder folder;
    WriteGoodFile(folder / "a.mp3");
    WriteFile(folder / "b.mp3", 5000);

    const Outcome run = Report({"--json", "--estimate", folder.path()});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = OutputLines(run.out);
    // The folder lists a.mp3 before b.mp3, so the good record is the first line and the failed one
    // the second.
    ASSERT_EQ(lines.size(), 2U) << run.out;

    const QJsonObject good = ParseObject(lines[0]);
    EXPECT_EQ(Keys(good), kFileKeys);
    for (const char* key : kBooleanKeys) {
        // toBool() gives false for a value that is no boolean, so without this check a 0 would
        // pass as false further down.
        EXPECT_TRUE(good.value(QLatin1String(key)).isBool()) << key;
    }
    EXPECT_EQ(good.value(QStringLiteral("FileName")).toString().toStdString(), folder / "a.mp3");
    EXPECT_EQ(good.value(QStringLiteral("refresh")).toBool(), true);
    EXPECT_EQ(good.value(QStringLiteral("BitRate")).toInt(), 128000);
    EXPECT_EQ(good.value(QStringLiteral("CRCProtected")).toBool(), false);
    EXPECT_EQ(good.value(QStringLiteral("Frames")).toInt(), 9592);
    // A frame is 144 * 128000 / 44100 = 417.96 bytes, cut to 417, and 4000000 / 417 = 9592.3 gives
    // the 9592 frames above.
    EXPECT_EQ(good.value(QStringLiteral("FrameSize")).toInt(), 417);
    EXPECT_EQ(good.value(QStringLiteral("seconds")).toInt(), 249);
    EXPECT_EQ(good.value(QStringLiteral("Frequency")).toInt(), 44100);
    EXPECT_EQ(good.value(QStringLiteral("FileSize")).toInt(), 4000000);
    EXPECT_EQ(good.value(QStringLiteral("TrueFileSize")).toInt(), 4000000);
    // Version, Layer, ChannelMode and ChannelModeExtention are the raw bits of the header, not the
    // numbers people use: 3 is MPEG-1 and, below, 1 is Layer III. The matching text properties
    // give the readable form.
    EXPECT_EQ(good.value(QStringLiteral("Version")).toInt(), 3);
    EXPECT_EQ(good.value(QStringLiteral("VersionText")).toString(), QStringLiteral("MPEG-1.0"));
    EXPECT_EQ(good.value(QStringLiteral("Layer")).toInt(), 1);
    EXPECT_EQ(good.value(QStringLiteral("LayerText")).toString(), QStringLiteral("Layer III"));
    EXPECT_EQ(good.value(QStringLiteral("Padding")).toBool(), false);
    EXPECT_EQ(good.value(QStringLiteral("PrivateBit")).toBool(), false);
    EXPECT_EQ(good.value(QStringLiteral("ChannelMode")).toInt(), 1);
    EXPECT_EQ(good.value(QStringLiteral("ChannelModeText")).toString(),
              QStringLiteral("Joint Stereo (Stereo)"));
    EXPECT_EQ(good.value(QStringLiteral("ChannelModeExtention")).toInt(), 2);
    EXPECT_EQ(good.value(QStringLiteral("Copyright")).toBool(), false);
    EXPECT_EQ(good.value(QStringLiteral("Original")).toBool(), true);
    EXPECT_EQ(good.value(QStringLiteral("Emphasis")).toInt(), 0);
    EXPECT_EQ(good.value(QStringLiteral("EmphasisText")).toString(), QStringLiteral("None"));

    QJsonObject failed = ParseObject(lines[1]);
    // take() also removes the reason from the record, which leaves the keys that every file has
    // for the comparison after it.
    EXPECT_EQ(failed.take(QStringLiteral("reason")).toObject(),
              (QJsonObject{{QStringLiteral("code"), QStringLiteral("no-frame-header")},
                           {QStringLiteral("text"),
                            QStringLiteral("no frame header in the first 4096 bytes")}}));
    EXPECT_EQ(Keys(failed), kFileKeys);
    // The default is true, so a missing or mistyped value cannot pass for false.
    EXPECT_EQ(failed.value(QStringLiteral("refresh")).toBool(true), false);
    EXPECT_TRUE(failed.value(QStringLiteral("refresh")).isBool());
    // The size is known even though no header was found, while the values that come from a header
    // stay 0 or empty.
    EXPECT_EQ(failed.value(QStringLiteral("FileSize")).toInt(), 5000);
    EXPECT_EQ(failed.value(QStringLiteral("seconds")).toInt(), 0);
    EXPECT_EQ(failed.value(QStringLiteral("LayerText")).toString(), QString());
}

TEST(JsonOutput, WritesTimeAsTheShortestTextOfTheExactDouble) {
    TempFolder folder;
    WriteGoodFile(folder / "a.mp3");

    const Outcome run = Report({"--json", "--estimate", folder / "a.mp3"});
    ASSERT_TRUE(run.finished);
    // The number is taken from the raw output, up to the next comma or brace, because a parsed
    // QJsonObject would keep only its value and not how it was written.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\"Time\":([^,}]+)"))
                                              .match(QString::fromStdString(run.out));
    ASSERT_TRUE(match.hasMatch()) << run.out;
    const std::string raw = match.captured(1).toStdString();

    // The factor is given by its bits, so that no decimal constant in the test can be rounded
    // differently from the one expected.
    const double expected = 249.0 * std::bit_cast<double>(0x3EE845C8A0CE5139ULL);
    double parsed = 0;
    const auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), parsed);
    ASSERT_EQ(error, std::errc{}) << raw;
    // The whole captured text must be the number, with nothing left after it.
    EXPECT_EQ(end, raw.data() + raw.size()) << raw;
    // Comparing the bits lets not even a difference in the last place pass.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(parsed), std::bit_cast<std::uint64_t>(expected)) << raw;

    char shortest[64];
    // to_chars without a precision gives the shortest text that reads back as the same double.
    // Only its digits are compared, as JSON may place the point or exponent otherwise.
    const auto written = std::to_chars(shortest, shortest + sizeof shortest, expected);
    EXPECT_EQ(SignificantDigits(raw), SignificantDigits(std::string(shortest, written.ptr))) << raw;
}

TEST(JsonOutput, IsOnlyTheTotalsObjectWhenAskedForTotals) {
    TempFolder folder;
    WriteGoodFile(folder / "a.mp3");
    WriteFile(folder / "b.mp3", 5000);

    const Outcome run = Report({"--json", "--totals", "--estimate", folder.path()});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = OutputLines(run.out);
    // The totals take the place of the file records, so the two files give one line and not three.
    ASSERT_EQ(lines.size(), 1U) << run.out;

    const QJsonObject totals = ParseObject(lines[0]);
    EXPECT_EQ(Keys(totals), (std::set<std::string>{"totals", "TotalSeconds", "TotalBytes",
                                                   "lblTimeTotal", "lblSize"}));
    // Compared as a QJsonValue, so the type counts as well: a 1 would not equal true.
    EXPECT_EQ(totals.value(QStringLiteral("totals")), QJsonValue(true));
    EXPECT_EQ(totals.value(QStringLiteral("TotalSeconds")).toDouble(), 249.0);
    // The failed b.mp3 adds its 5000 bytes here but nothing to TotalSeconds.
    EXPECT_EQ(totals.value(QStringLiteral("TotalBytes")).toDouble(), 4005000.0);
    EXPECT_EQ(totals.value(QStringLiteral("lblTimeTotal")).toString(),
              QStringLiteral("Total Time: 0:00:04:09"));
    EXPECT_EQ(totals.value(QStringLiteral("lblSize")).toString(),
              QStringLiteral("Total Size: 3,911 Kb"));
}

// The report's FileSize stops at 2147483647 bytes; the true size and the totals do not.
TEST(Sizes, PastTwoGibibytesAreTheFilesTrueSizes) {
    TempFolder folder;
    const std::string file = folder / "big.mp3";
    // 3 * 2^30 is 3221225472 bytes, more than a signed 32-bit number can hold.
    WriteFileStartingWith(file, "FF FB 90 64", 3LL << 30);

    const Outcome record = Report({"--json", "--estimate", file});
    ASSERT_TRUE(record.finished);
    // One file gives one object, so the whole output can be parsed as it is, line end included.
    const QJsonObject object = ParseObject(record.out);
    EXPECT_EQ(object.value(QStringLiteral("FileSize")).toInteger(), 2147483647);
    EXPECT_EQ(object.value(QStringLiteral("TrueFileSize")).toInteger(), 3LL << 30);

    // The same file is named twice and counts twice, which brings the sum to 6 * 2^30 = 6442450944
    // bytes, or 6,291,456 Kb.
    const Outcome totals = Report({"--json", "--totals", "--estimate", file, file});
    ASSERT_TRUE(totals.finished);
    const QJsonObject sums = ParseObject(totals.out);
    EXPECT_EQ(sums.value(QStringLiteral("TotalBytes")).toInteger(), 6LL << 30);
    EXPECT_EQ(sums.value(QStringLiteral("lblSize")).toString(),
              QStringLiteral("Total Size: 6,291,456 Kb"));
}

// Gives the names in the order of the output, so comparing the list checks which files were found,
// their order, and that none came twice.
std::vector<std::string> JsonFileNames(const Outcome& run) {
    std::vector<std::string> names;
    for (const std::string& line : OutputLines(run.out)) {
        names.push_back(
            ParseObject(line).value(QStringLiteral("FileName")).toString().toStdString());
    }
    return names;
}

TEST(Recursive, ListsAFolderThenItsSubfoldersInNaturalOrder) {
    TempFolder folder;
    WriteGoodFile(folder / "z.mp3");
    // "sub 10" is made before "sub 2", though the listing must give it last.
    std::filesystem::create_directories(folder / "sub 10");
    std::filesystem::create_directories(folder / "sub 2/deeper");
    std::filesystem::create_directories(folder / ".hidden");
    WriteGoodFile(folder / "sub 10/b.mp3");
    WriteGoodFile(folder / "sub 2/a.mp3");
    WriteGoodFile(folder / "sub 2/deeper/c.mp3");
    WriteGoodFile(folder / ".hidden/d.mp3");
    // A link back up would go round in circles if it were followed.
    std::filesystem::create_directory_symlink(folder.path(), folder / "sub 2/up");

    // Without --estimate this file, a header with no audio after it, is reported as failed; its
    // record still holds the name, which is all that is compared here.
    const Outcome flat = Report({"--json", folder.path()});
    ASSERT_TRUE(flat.finished);
    EXPECT_EQ(JsonFileNames(flat), std::vector<std::string>{folder / "z.mp3"});

    const Outcome deep = Report({"--json", "--recursive", "--estimate", folder.path()});
    ASSERT_TRUE(deep.finished);
    EXPECT_EQ(deep.exitCode, 0);
    // The files of a folder come before its subfolders, and each subfolder is finished, "deeper"
    // included, before the next begins. The hidden folder and the link "up" add nothing.
    EXPECT_EQ(JsonFileNames(deep),
              (std::vector<std::string>{folder / "z.mp3", folder / "sub 2/a.mp3",
                                        folder / "sub 2/deeper/c.mp3", folder / "sub 10/b.mp3"}));
}

// Counts line ends, so a last line without one is not counted.
std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(Usage, WithoutAPathIsAnErrorOnOneLine) {
    const Outcome run = Report({});
    ASSERT_TRUE(run.finished);
    // 2 keeps a wrong command line apart from the 1 of a file that failed.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(LineCount(run.err), 1U) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
}

TEST(Usage, WithAnUnknownOptionIsAnErrorOnOneLine) {
    TempFolder folder;
    WriteGoodFile(folder / "a.mp3");
    const Outcome run = Report({"--frobnicate", folder / "a.mp3"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    // The file given is a good one, yet nothing is reported for it: the unknown option stops the
    // run before any output.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(LineCount(run.err), 1U) << run.err;
    // Only the option's name is looked for, which leaves the wording of the message free to
    // change.
    EXPECT_NE(run.err.find("frobnicate"), std::string::npos) << run.err;
}

TEST(Usage, AnUnknownOptionIsNamedEscaped) {
    const Outcome run = Report({"--clear\x1B[2J"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("clear\\x1B[2J"), std::string::npos) << run.err;
    // The raw escape byte must be absent altogether; finding the escaped form alone would not show
    // that.
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
}

TEST(Usage, HelpNamesEveryOptionAndSucceeds) {
    const Outcome run = Report({"--help"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option :
         {"--json", "--csv", "--totals", "--recursive", "--exact", "--estimate", "--files-from",
          "--null", "--help", "--version", "PATH"}) {
        // An option added to the command should be added to this list too, as the test cannot
        // notice one that it does not name.
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

TEST(Usage, EveryHelpOptionTheHelpOffersSucceeds) {
    const std::string help = Report({"--help"}).out;
    for (const char* option : {"-h", "--help-all"}) {
        // Asked of the help text first, so the options tried here are ones that it really offers.
        ASSERT_NE(help.find(option), std::string::npos) << option;
        const Outcome run = Report({option});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << option << ": " << run.err;
        EXPECT_NE(run.out.find("--totals"), std::string::npos) << option;
    }
}

TEST(Usage, VersionPrintsTheNameAndVersionAndSucceeds) {
    const Outcome run = Report({"--version"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // Compared whole, so the line can hold nothing but the name and the version.
    EXPECT_EQ(run.out, std::string("quaverly-report ") + QUAVERLY_VERSION + "\n");
}

TEST(ExitStatus, IsZeroOnlyWhenEveryVerdictIsTrueWithEstimate) {
    TempFolder folder;
    WriteGoodFile(folder / "a.mp3");
    WriteGoodFile(folder / "b.mp3");
    // The header is good but 4096 / 417 leaves only 9 frames, about a quarter of a second.
    WriteFileStartingWith(folder / "short.mp3", "FF FB 90 64", 4096); // 0 seconds

    EXPECT_EQ(Report({"--estimate", folder / "a.mp3", folder / "b.mp3"}).exitCode, 0);
    EXPECT_EQ(Report({"--estimate", "--totals", folder / "a.mp3", folder / "b.mp3"}).exitCode, 0);
    // One failing file is enough to make the status 1, even after a good one.
    EXPECT_EQ(Report({"--estimate", folder / "a.mp3", folder / "short.mp3"}).exitCode, 1);
    // The choice of output does not change the verdict: JSON gives the same status as text.
    EXPECT_EQ(Report({"--estimate", "--json", folder / "short.mp3"}).exitCode, 1);
}

} // namespace
} // namespace quaverly
