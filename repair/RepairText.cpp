/*
 * Turns repair outcomes and plans into one-line texts. RepairText words a single outcome: the
 * kinds that changed nothing return at once, while a finished repair and a dry run share the rest,
 * which joins the mended codes, the changes from ChangesText and the codes left. RepairsText
 * merges several plans into one summary, keeping field names but not their old and new values.
 * Both build on BytesText and hold no state between calls.
 */
#include "RepairText.h"

#include "ShownName.h"

#include <algorithm>

namespace quaverly {
namespace {

std::string BytesText(std::int64_t bytes) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + " removed";
}

// "50 bytes removed; frames 90 -> 40; padding 1000 -> 0; seek table rewritten".
std::string ChangesText(const RepairPlan& plan) {
    std::string text;
    const auto add = [&text](const std::string& part) {
        // The separator goes before a part only when text already holds one, so the line neither
        // starts nor ends with "; ".
        text += (text.empty() ? "" : "; ") + part;
    };
    if (plan.removedBytes > 0) {
        add(BytesText(plan.removedBytes));
    }
    for (const FieldChange& change : plan.changes) {
        if (change.field == "seek table") {
            add("seek table rewritten");
        } else if (change.field == "Xing frame") {
            // Only the new size is shown, since an added frame has no old value: a change to 417
            // reads "Xing frame of 417 bytes added".
            add("Xing frame of " + std::to_string(change.to) + " bytes added");
        } else {
            add(std::string(change.field) + " " + std::to_string(change.from) + " -> " +
                std::to_string(change.to));
        }
    }
    return text;
}

} // namespace

std::string RepairText(const RepairOutcome& repair) {
    switch (repair.kind) {
    case RepairOutcome::Kind::NothingToMend:
        return "nothing to mend";
    case RepairOutcome::Kind::CannotMend:
        return "cannot be mended: " + ProblemCodeList(repair.plan.left);
    case RepairOutcome::Kind::Failed:
        return "not mended: " + repair.failure;
    case RepairOutcome::Kind::Mended:
    case RepairOutcome::Kind::WouldMend:
        break;
    }
    const bool done = repair.kind == RepairOutcome::Kind::Mended;
    std::string details = ChangesText(repair.plan);
    if (done && !repair.backupName.empty()) {
        details += "; backup " + ShownName(repair.backupName);
    }
    std::string text = std::string(done ? "mended " : "would mend ") +
                       ProblemCodeList(repair.plan.mended) + " (" + details + ")";
    // After a finished repair these are the codes found by analysing the new file; in a dry run
    // they are the plan's forecast.
    if (!repair.after.empty()) {
        text += "; left " + ProblemCodeList(repair.after);
    }
    return text;
}

std::string RepairsText(const std::vector<RepairPlan>& plans) {
    std::vector<ProblemCode> mended;
    std::vector<std::string_view> fields; // in the order first met
    std::int64_t removedBytes = 0;
    for (const RepairPlan& plan : plans) {
        mended.insert(mended.end(), plan.mended.begin(), plan.mended.end());
        removedBytes += plan.removedBytes;
        for (const FieldChange& change : plan.changes) {
            if (std::find(fields.begin(), fields.end(), change.field) == fields.end()) {
                fields.push_back(change.field);
            }
        }
    }
    // std::unique drops only neighbouring duplicates, so the codes must be sorted first. A code
    // mended in three files is then listed once.
    std::sort(mended.begin(), mended.end());
    mended.erase(std::unique(mended.begin(), mended.end()), mended.end());
    std::string details = removedBytes > 0 ? BytesText(removedBytes) : std::string();
    if (!fields.empty()) {
        std::string rewritten;
        for (const std::string_view field : fields) {
            rewritten += (rewritten.empty() ? "" : ", ") + std::string(field);
        }
        details += (details.empty() ? "" : "; ") + rewritten + " rewritten";
    }
    return ProblemCodeList(mended) + " (" + details + ")";
}

} // namespace quaverly
