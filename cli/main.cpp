#include "CommandLine.h"
#include "EnvironmentSeparators.h"
#include "ExitStatus.h"
#include "Messages.h"
#include "ProgressLine.h"
#include "ReportRun.h"
#include "StandardOutput.h"
#include "SystemCalls.h"

#include <clocale>
#include <iostream>
#include <ostream>

namespace {

constexpr const char* kProgramName = "quaverly-report";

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
    quaverly::system::ShowUtf8OnConsoles();
    // The system's words in the messages (a file that cannot be opened) follow the user's
    // locale, as they always have; the numbers the program writes do not depend on it. Those
    // words need only the language and the characters: loading every other part of the locale
    // would cost each call of the program for nothing. A C library without a part for the
    // language (Windows's) takes the whole locale, as before.
#if defined(LC_MESSAGES)
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_CTYPE, "");
#else
    std::setlocale(LC_ALL, "");
#endif

    quaverly::cli::StandardOutput output;
    std::ostream out(&output);
    const quaverly::cli::ParseResult parsed = quaverly::cli::ParseCommandLine(
        quaverly::system::CommandLineArguments(argc, argv), kProgramName, QUAVERLY_VERSION);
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
        quaverly::cli::RunReport(parsed.options, quaverly::EnvironmentSeparators(), streams);
    return Finish(out, output, status);
}
