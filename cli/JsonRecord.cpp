#include "JsonRecord.h"

#include "HeaderBits.h"
#include "ProblemText.h"
#include "ShownName.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

namespace quaverly::cli {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const char* OutcomeKey(ExactOutcome outcome) {
    switch (outcome) {
    case ExactOutcome::Measured:
        return "measured";
    case ExactOutcome::CannotRead:
        return "cannot-read";
    case ExactOutcome::Stopped:
        return "stopped";
    case ExactOutcome::NoAudio:
        break;
    }
    return "no-audio";
}

// The shown name, safe to print anywhere, and the bytes themselves for a script to decode when
// the shown name differs from them.
void InsertName(QJsonObject& record, const std::string& name) {
    const std::string shown = ShownName(name);
    record.insert(QStringLiteral("FileName"), Text(std::string_view(shown)));
    if (shown != name) {
        InsertNameBytes(record, name);
    }
}

void InsertFirstFrame(QJsonObject& record, const FirstFrame& first) {
    record.insert(QStringLiteral("bitRate"), static_cast<qint64>(first.bitRate));
    record.insert(QStringLiteral("channelMode"), first.channelModeBits);
    record.insert(QStringLiteral("channelModeText"),
                  Text(header::ChannelModeName(first.channelModeBits)));
    record.insert(QStringLiteral("modeExtension"), first.modeExtensionBits);
    record.insert(QStringLiteral("padding"), first.padded);
    record.insert(QStringLiteral("privateBit"), first.privateBit);
    record.insert(QStringLiteral("crcProtected"), first.crcProtected);
    record.insert(QStringLiteral("copyright"), first.copyright);
    record.insert(QStringLiteral("original"), first.original);
    record.insert(QStringLiteral("emphasis"), first.emphasisBits);
    record.insert(QStringLiteral("emphasisText"), Text(header::EmphasisName(first.emphasisBits)));
}

} // namespace

void InsertNameBytes(QJsonObject& record, std::string_view name) {
    const QByteArray bytes(name.data(), static_cast<qsizetype>(name.size()));
    record.insert(QStringLiteral("FileNameBytes"), QString::fromLatin1(bytes.toHex()));
}

QJsonObject FileRecord(const clsMP3time& analyser, bool verdict, std::int64_t fileBytes) {
    QJsonObject record{
        {QStringLiteral("refresh"), verdict},
        {QStringLiteral("BitRate"), analyser.BitRate()},
        {QStringLiteral("CRCProtected"), analyser.CRCProtected()},
        {QStringLiteral("Frames"), analyser.Frames()},
        {QStringLiteral("FrameSize"), analyser.FrameSize()},
        {QStringLiteral("seconds"), analyser.seconds()},
        {QStringLiteral("Frequency"), analyser.Frequency()},
        {QStringLiteral("FileSize"), analyser.FileSize()},
        {QStringLiteral("TrueFileSize"), static_cast<qint64>(fileBytes)},
        {QStringLiteral("Version"), analyser.Version()},
        {QStringLiteral("VersionText"), Text(analyser.VersionText())},
        {QStringLiteral("Layer"), analyser.Layer()},
        {QStringLiteral("LayerText"), Text(analyser.LayerText())},
        {QStringLiteral("Padding"), analyser.Padding()},
        {QStringLiteral("PrivateBit"), analyser.PrivateBit()},
        {QStringLiteral("ChannelMode"), analyser.ChannelMode()},
        {QStringLiteral("ChannelModeText"), Text(analyser.ChannelModeText())},
        {QStringLiteral("ChannelModeExtention"), analyser.ChannelModeExtention()},
        {QStringLiteral("Copyright"), analyser.Copyright()},
        {QStringLiteral("Original"), analyser.Original()},
        {QStringLiteral("Emphasis"), analyser.Emphasis()},
        {QStringLiteral("EmphasisText"), Text(analyser.EmphasisText())},
        {QStringLiteral("Time"), analyser.Time()},
    };
    InsertName(record, analyser.FileName());
    return record;
}

QJsonObject TotalsRecord(const FolderTotals& totals, const std::string& timeText,
                         const std::string& sizeText) {
    return {
        {QStringLiteral("totals"), true},
        {QStringLiteral("TotalSeconds"), totals.totalSeconds()},
        {QStringLiteral("TotalBytes"), static_cast<qint64>(totals.totalBytes())},
        {QStringLiteral("lblTimeTotal"), Text(timeText)},
        {QStringLiteral("lblSize"), Text(sizeText)},
    };
}

QJsonObject ProblemRecord(const Problem& problem) {
    QJsonObject record{
        {QStringLiteral("code"), Text(ProblemCodeName(problem.code))},
        {QStringLiteral("text"), Text(ProblemText(problem))},
        {QStringLiteral("offset"), static_cast<qint64>(problem.offset)},
        {QStringLiteral("count"), static_cast<qint64>(problem.count)},
        {QStringLiteral("bytes"), static_cast<qint64>(problem.bytes)},
        {QStringLiteral("expected"), static_cast<qint64>(problem.expected)},
        {QStringLiteral("found"), static_cast<qint64>(problem.found)},
    };
    if (!problem.what.empty()) {
        record.insert(QStringLiteral("what"), Text(problem.what));
    }
    if (!problem.unit.empty()) {
        record.insert(QStringLiteral("unit"), Text(problem.unit));
    }
    if (problem.atMilliseconds >= 0) {
        record.insert(QStringLiteral("atMilliseconds"),
                      static_cast<qint64>(problem.atMilliseconds));
    }
    return record;
}

QJsonObject ExactRecord(const ExactResult& result, const std::optional<FirstFrame>& first) {
    QJsonArray problems;
    for (const Problem& problem : result.problems) {
        problems.append(ProblemRecord(problem));
    }
    QJsonObject record{
        {QStringLiteral("outcome"), QString::fromLatin1(OutcomeKey(result.outcome))},
        {QStringLiteral("problems"), problems},
    };
    if (result.outcome != ExactOutcome::CannotRead) {
        record.insert(QStringLiteral("read"), Text(ReadExtentName(result.extent)));
    }
    if (result.outcome != ExactOutcome::Measured) {
        return record;
    }
    record.insert(QStringLiteral("milliseconds"), static_cast<qint64>(result.milliseconds));
    record.insert(QStringLiteral("frames"), static_cast<qint64>(result.frames));
    record.insert(QStringLiteral("samples"), static_cast<qint64>(result.samples));
    record.insert(QStringLiteral("samplesPerFrame"), result.samplesPerFrame);
    record.insert(QStringLiteral("sampleRate"), result.sampleRate);
    record.insert(QStringLiteral("version"), Text(header::VersionName(result.versionBits)));
    record.insert(QStringLiteral("layer"), Text(header::LayerName(result.layerBits)));
    record.insert(QStringLiteral("freeFormat"), result.freeFormat);
    record.insert(QStringLiteral("frameCountSource"), Text(FrameCountSourceName(result.source)));
    record.insert(QStringLiteral("averageBitRate"), static_cast<qint64>(result.averageBitRate));
    record.insert(QStringLiteral("firstFrameOffset"), static_cast<qint64>(result.firstFrameOffset));
    record.insert(QStringLiteral("audioBytes"), static_cast<qint64>(result.audioBytes));
    record.insert(QStringLiteral("frameBytes"), static_cast<qint64>(result.frameBytes));
    record.insert(QStringLiteral("streams"), result.streams);
    if (first) {
        record.insert(QStringLiteral("bitRateMode"), result.constantBitRate
                                                         ? QStringLiteral("constant")
                                                         : QStringLiteral("variable"));
        InsertFirstFrame(record, *first);
    }
    if (result.gainChange) {
        record.insert(QStringLiteral("gainChange"),
                      QJsonObject{{QStringLiteral("left"), result.gainChange->left},
                                  {QStringLiteral("right"), result.gainChange->right}});
    }
    if (result.gapless) {
        record.insert(
            QStringLiteral("gapless"),
            QJsonObject{
                {QStringLiteral("encoderDelay"), result.gapless->encoderDelay},
                {QStringLiteral("encoderPadding"), result.gapless->encoderPadding},
                {QStringLiteral("samples"), static_cast<qint64>(result.gapless->samples)},
                {QStringLiteral("milliseconds"), static_cast<qint64>(result.gapless->milliseconds)},
            });
    }
    return record;
}

QJsonObject ExactTotalsRecord(const ExactTotals& totals) {
    return {
        {QStringLiteral("milliseconds"), static_cast<qint64>(totals.milliseconds())},
        {QStringLiteral("measuredFiles"), static_cast<qint64>(totals.measuredFiles())},
        {QStringLiteral("files"), static_cast<qint64>(totals.files())},
        {QStringLiteral("filesWithProblems"), static_cast<qint64>(totals.filesWithProblems())},
    };
}

QJsonObject ReasonRecord(const FailureReason& reason) {
    return {
        {QStringLiteral("code"), Text(reason.code)},
        {QStringLiteral("text"), Text(reason.text)},
    };
}

} // namespace quaverly::cli
