#pragma once

#include "Fixtures.h"
#include "RunCommand.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Runs quaverly-report as a process, as a script would, and reads what it wrote.
namespace quaverly::testing {

inline Outcome Report(const std::vector<std::string>& arguments, const char* locale = "C") {
    return RunProgram(QStringLiteral(QUAVERLY_REPORT_PATH), ArgumentList(arguments),
                      QString::fromLatin1(locale));
}

// Runs a shell script with $0 the command and $1 the folder: for redirections, pipes, working
// folders and names whose bytes a QString cannot carry.
inline Outcome ReportInShell(const std::string& script, const std::string& folder,
                             const char* locale = "C") {
    return RunProgram(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), QString::fromStdString(script),
                       QStringLiteral(QUAVERLY_REPORT_PATH), QString::fromStdString(folder)},
                      QString::fromLatin1(locale));
}

// The lines of an output, each without its line end.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "output does not end in a line end";
    return lines;
}

inline QJsonObject ParseObject(const std::string& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    return document.object();
}

// A file's name as a record gives it back: the hexadecimal bytes where the name is not UTF-8.
inline std::string RecordedName(const QJsonObject& record) {
    const QJsonValue bytes = record.value(QStringLiteral("FileNameBytes"));
    if (bytes.isString()) {
        return QByteArray::fromHex(bytes.toString().toLatin1()).toStdString();
    }
    return record.value(QStringLiteral("FileName")).toString().toStdString();
}

// A fixture folder that every case of a table shares, made once for the table.
class SharedFolder {
public:
    void make() { folder_ = std::make_unique<TempFolder>(); }
    void remove() { folder_.reset(); }
    [[nodiscard]] const TempFolder& operator*() const { return *folder_; }
    [[nodiscard]] std::string operator/(std::string_view name) const { return *folder_ / name; }
    [[nodiscard]] const std::string& path() const { return folder_->path(); }

private:
    std::unique_ptr<TempFolder> folder_;
};

} // namespace quaverly::testing
