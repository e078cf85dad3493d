/*
 * Runs a program to its end and collects its exit code and both outputs. The environment is a copy
 * of this process's own with LC_ALL replaced, which overrides the other locale variables.
 */
#include "RunCommand.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>

namespace quaverly::testing {

Outcome RunProgram(const QString& program, const QStringList& arguments, const QString& locale) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The program then reads an end of file at once instead of waiting for input.
    process.closeWriteChannel();
    Outcome outcome;
    // Generous: only a hang should ever reach it.
    outcome.finished = process.waitForFinished(120000);
    // Also reached when the program could not be started. The second wait lets a killed process
    // end before its status is read.
    if (!outcome.finished) {
        process.kill();
        process.waitForFinished();
    }
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = process.readAllStandardOutput().toStdString();
    outcome.err = process.readAllStandardError().toStdString();
    return outcome;
}

QStringList ArgumentList(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    return list;
}

} // namespace quaverly::testing
