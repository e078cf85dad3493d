#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace quaverly::testing {

// How a program run as a process ended, and what it wrote.
struct Outcome {
    bool finished = false;
    int exitCode = -1; // -1 when it crashed or was killed
    std::string out;
    std::string err;
};

// Runs the program to its end with LC_ALL set to `locale` and nothing on its standard input.
[[nodiscard]] Outcome RunProgram(const QString& program, const QStringList& arguments,
                                 const QString& locale);

// Arguments given as byte strings, as a command line takes them.
[[nodiscard]] QStringList ArgumentList(const std::vector<std::string>& arguments);

} // namespace quaverly::testing
