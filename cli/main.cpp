#include "CommandLine.h"
#include "LocaleSeparators.h"
#include "ReportRun.h"
#include "SystemCalls.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quaverly-report"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUAVERLY_VERSION));

    const quaverly::cli::ParseResult parsed = quaverly::cli::ParseCommandLine(argc, argv);
    switch (parsed.outcome) {
    case quaverly::cli::ParseOutcome::Exit:
        return parsed.exitCode;
    case quaverly::cli::ParseOutcome::UsageError:
        std::cerr << "quaverly-report: " << parsed.message << " (see --help)\n";
        return parsed.exitCode;
    case quaverly::cli::ParseOutcome::Run:
        break;
    }
    std::ios::sync_with_stdio(false);
    const quaverly::cli::Streams streams{std::cout, std::cerr,
                                         quaverly::system::StandardErrorIsTerminal()};
    return quaverly::cli::RunReport(parsed.options, quaverly::SystemSeparators(), streams);
}
