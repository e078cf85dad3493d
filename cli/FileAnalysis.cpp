#include "FileAnalysis.h"

#include "FolderTotals.h"
#include "InputFile.h"

namespace quaverly::cli {

// The head the analyser reads is kept for both analyses: the exact one must find its first read
// in it, or it would ask the file for the same bytes again.
static_assert(ExactAnalysis::kFirstReadSize <= clsMP3time::kHeadSize);

void AnalyseFile(const std::string& name, const std::optional<ExactOptions>& exact,
                 ExactAnalysis& analysis, FileAnalysis& slot, const std::atomic<bool>* stop,
                 bool listedRegular) {
    slot.analyser.FileName(name);
    slot.exact.reset();
    slot.firstFrame.reset();
    slot.failure.reset();
    slot.stopped = false;
    InputFile file;
    const bool opened = file.open(name, listedRegular);
    if (opened) {
        file.keepStart(clsMP3time::kHeadSize);
        slot.fileBytes = *file.length();
    }
    if (exact) {
        slot.exact = opened ? analysis.analyse(file, *exact, stop) : ExactResult{};
        if (slot.exact->outcome == ExactOutcome::Stopped) {
            slot.stopped = true;
            return;
        }
        if (slot.exact->outcome == ExactOutcome::Measured) {
            slot.firstFrame = ReadFirstFrame(slot.exact->firstFrameHeader, *slot.exact);
        }
    }
    // The analyser reads the open file, its start already read; one that did not open is not
    // tried again.
    slot.verdict = slot.analyser.refresh(file);
    if (!opened) {
        slot.fileBytes = FolderTotals::TrueFileSize(slot.analyser);
    }
    // With the exact analysis its measurement decides, whatever the first 4096 bytes gave.
    const bool analysed = slot.exact ? slot.exact->outcome == ExactOutcome::Measured : slot.verdict;
    if (!analysed) {
        slot.failure = DiagnoseFailure(name, slot.analyser, slot.exact, file.openError());
    }
}

} // namespace quaverly::cli
