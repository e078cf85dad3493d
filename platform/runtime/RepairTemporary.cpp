/*
 * Names, creates and recognises the temporary files of a repair. Creation and recognition build
 * the fixed part of the name with the same helper, so they agree on what is ours. Changing the
 * mark or the suffix length leaves files from earlier runs unrecognised.
 */
#include "RepairTemporary.h"

#include "PathNames.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string_view>

namespace quaverly {
namespace {

constexpr std::string_view kMark = ".quaverly-repair-";
constexpr std::string_view kSuffixLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;
// Each try that meets a taken name draws another suffix; this many in a row means something
// else is wrong.
constexpr int kTries = 100;

std::string Prefix(const std::string& name) {
    return "." + NameOfPath(PathOfName(name).filename()) + std::string(kMark);
}

std::string RandomSuffix(std::mt19937& random) {
    // Both bounds are inclusive: 62 letters give indices 0 to 61.
    std::uniform_int_distribution<std::size_t> letter(0, kSuffixLetters.size() - 1);
    std::string suffix;
    for (std::size_t i = 0; i < kSuffixLength; ++i) {
        suffix += kSuffixLetters[letter(random)];
    }
    return suffix;
}

} // namespace

std::optional<RepairTemporary> CreateRepairTemporary(const std::string& name,
                                                     system::CallFailure& failure) {
    // Empty for a bare name, which puts the new file in the current folder.
    const std::filesystem::path folder = PathOfName(name).parent_path();
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const std::string temporary =
            NameOfPath(folder / PathOfName(Prefix(name) + RandomSuffix(random)));
        const std::optional<system::FileHandle> handle = system::CreateNewFile(temporary, failure);
        if (handle) {
            // The handle is still open, and closing it falls to the caller.
            return RepairTemporary{temporary, *handle};
        }
        // Only a taken name is worth another draw; other failures go back at once.
        if (failure.kind != system::CallFailure::Kind::NameTaken) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool IsRepairTemporaryOf(const std::string& name, const std::string& fileName) {
    const std::string prefix = Prefix(name);
    // For "a.flac" the prefix has 24 characters, so only names of 30 pass, leaving exactly the
    // suffix to check below.
    if (fileName.size() != prefix.size() + kSuffixLength || !fileName.starts_with(prefix)) {
        return false;
    }
    return std::all_of(fileName.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                       fileName.end(),
                       [](char c) { return kSuffixLetters.find(c) != std::string_view::npos; });
}

} // namespace quaverly
