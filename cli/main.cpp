#include "CommandLine.h"
#include "ExitStatus.h"
#include "LocaleSeparators.h"
#include "Messages.h"
#include "ProgressLine.h"
#include "ReportRun.h"
#include "StandardOutput.h"
#include "SystemCalls.h"

#include <QCoreApplication>
#include <iostream>
#include <ostream>

namespace {

char kProgramName[] = "quaverly-report";

// Writes what is left and says why standard output lost any of it.
int Finish(std::ostream& out, const quaverly::cli::StandardOutput& output, int status) {
    out.flush();
    if (!output.error()) {
        return status;
    }
    std::cerr << kProgramName << ": cannot write the output: " << output.error().message() << '\n';
    return quaverly::cli::kExitOutputFailed;
}

} // namespace

int main(int argc, char** argv) {
    quaverly::system::OccupyClosedStandardStreams();
    // Qt takes the options it knows (-qmljsdebugger=...) out of the arguments it is given, even
    // after "--": it is given only the program's name, which the usage line then shows.
    int qtArgc = 1;
    char* qtArgv[] = {kProgramName, nullptr};
    QCoreApplication application(qtArgc, qtArgv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgramName));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUAVERLY_VERSION));

    quaverly::cli::StandardOutput output;
    std::ostream out(&output);
    const quaverly::cli::ParseResult parsed = quaverly::cli::ParseCommandLine(argc, argv);
    switch (parsed.outcome) {
    case quaverly::cli::ParseOutcome::Exit:
        out << parsed.output;
        return Finish(out, output, quaverly::cli::kExitSuccess);
    case quaverly::cli::ParseOutcome::UsageError: {
        quaverly::cli::ProgressLine noProgress(std::cerr, false);
        quaverly::cli::Messages(out, std::cerr, noProgress).usage(parsed.message);
        return quaverly::cli::kExitUsage;
    }
    case quaverly::cli::ParseOutcome::Run:
        break;
    }
    const quaverly::cli::Streams streams{out, std::cerr,
                                         quaverly::system::StandardOutputIsTerminal(),
                                         quaverly::system::StandardErrorIsTerminal(), &output};
    const int status =
        quaverly::cli::RunReport(parsed.options, quaverly::SystemSeparators(), streams);
    return Finish(out, output, status);
}
