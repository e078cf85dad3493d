#include "JsonRecord.h"

#include <QFile>
#include <QString>

namespace quaverly::cli {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QJsonObject FileRecord(const clsMP3time& analyser, bool verdict) {
    const std::string name = analyser.FileName();
    return {
        {QStringLiteral("FileName"), QFile::decodeName(QByteArray::fromStdString(name))},
        {QStringLiteral("refresh"), verdict},
        {QStringLiteral("BitRate"), analyser.BitRate()},
        {QStringLiteral("CRCProtected"), analyser.CRCProtected()},
        {QStringLiteral("Frames"), analyser.Frames()},
        {QStringLiteral("FrameSize"), analyser.FrameSize()},
        {QStringLiteral("seconds"), analyser.seconds()},
        {QStringLiteral("Frequency"), analyser.Frequency()},
        {QStringLiteral("FileSize"), analyser.FileSize()},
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
}

QJsonObject TotalsRecord(const FolderTotals& totals, const std::string& timeText,
                         const std::string& sizeText) {
    return {
        {QStringLiteral("TotalSeconds"), totals.totalSeconds()},
        {QStringLiteral("TotalBytes"), totals.totalBytes()},
        {QStringLiteral("lblTimeTotal"), Text(timeText)},
        {QStringLiteral("lblSize"), Text(sizeText)},
    };
}

} // namespace quaverly::cli
