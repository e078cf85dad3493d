#include "NaturalOrder.h"

#include "AsciiCase.h"

#include <algorithm>
#include <cstdint>

namespace quaverly {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Compares two digit runs by value: fewer significant digits is smaller.
int CompareDigitRuns(std::string_view left, std::string_view right) {
    const auto significant = [](std::string_view run) {
        const std::size_t first = run.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view{} : run.substr(first);
    };
    const std::string_view a = significant(left);
    const std::string_view b = significant(right);
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b);
}

std::string_view DigitRun(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    return text.substr(from, end - from);
}

int CompareNaturally(std::string_view left, std::string_view right) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < left.size() && j < right.size()) {
        if (IsDigit(left[i]) && IsDigit(right[j])) {
            const std::string_view a = DigitRun(left, i);
            const std::string_view b = DigitRun(right, j);
            if (const int order = CompareDigitRuns(a, b); order != 0) {
                return order;
            }
            i += a.size();
            j += b.size();
            continue;
        }
        const auto a = static_cast<unsigned char>(FoldAsciiCase(left[i]));
        const auto b = static_cast<unsigned char>(FoldAsciiCase(right[j]));
        if (a != b) {
            return a < b ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < left.size() || j < right.size()) {
        return i < left.size() ? 1 : -1;
    }
    return 0;
}

// Runs of this many significant digits or more carry their length in the bytes after the first.
constexpr std::size_t kLongRun = 9;

// Appends the key of the name: each letter folded to lower case, each other byte as it is, and
// each digit run as the count of its significant digits, then those digits. The count's first
// byte is a digit itself ('0' plus the count, '9' for a long run, whose count follows in four
// bytes, most significant first), so that against any other byte a run still compares as its
// first digit does.
void AppendKey(std::string_view name, std::string& keys) {
    for (std::size_t i = 0; i < name.size();) {
        if (!IsDigit(name[i])) {
            keys += FoldAsciiCase(name[i++]);
            continue;
        }
        const std::string_view run = DigitRun(name, i);
        i += run.size();
        const std::size_t first = run.find_first_not_of('0');
        const std::string_view significant =
            first == std::string_view::npos ? std::string_view{} : run.substr(first);
        if (significant.size() < kLongRun) {
            keys += static_cast<char>('0' + significant.size());
        } else {
            keys += static_cast<char>('0' + kLongRun);
            const auto count = static_cast<std::uint32_t>(significant.size());
            for (int shift = 24; shift >= 0; shift -= 8) {
                keys += static_cast<char>((count >> shift) & 0xFF);
            }
        }
        keys.append(significant);
    }
}

} // namespace

bool NaturalLess(std::string_view left, std::string_view right) {
    if (const int order = CompareNaturally(left, right); order != 0) {
        return order < 0;
    }
    return left < right;
}

std::vector<std::size_t> NaturalOrder(const std::vector<std::string_view>& names) {
    std::string keys;
    std::size_t nameBytes = 0;
    for (const std::string_view name : names) {
        nameBytes += name.size();
    }
    keys.reserve(nameBytes + names.size()); // a key is seldom longer than its name
    std::vector<std::size_t> keyStarts;
    keyStarts.reserve(names.size() + 1);
    for (const std::string_view name : names) {
        keyStarts.push_back(keys.size());
        AppendKey(name, keys);
    }
    keyStarts.push_back(keys.size());
    const auto keyOf = [&](std::size_t index) {
        return std::string_view(keys).substr(keyStarts[index],
                                             keyStarts[index + 1] - keyStarts[index]);
    };
    // Most keys differ within a few bytes past what they all begin with (a folder's "track "):
    // those bytes, read as one number, decide most comparisons without touching the keys.
    std::size_t shared = names.empty() ? 0 : keyOf(0).size();
    for (std::size_t i = 1; i < names.size() && shared > 0; ++i) {
        const std::string_view first = keyOf(0);
        const std::string_view key = keyOf(i);
        const auto [differs, unused] = std::mismatch(
            first.begin(),
            first.begin() + static_cast<std::ptrdiff_t>(std::min(shared, key.size())), key.begin());
        shared = static_cast<std::size_t>(differs - first.begin());
    }
    struct Sorted {
        std::uint64_t head; // the key's first bytes after the shared ones, most significant first
        std::size_t index;
    };
    std::vector<Sorted> sorted;
    sorted.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view rest = keyOf(i).substr(shared);
        std::uint64_t head = 0;
        for (std::size_t b = 0; b < sizeof head; ++b) {
            head = (head << 8) | (b < rest.size() ? static_cast<unsigned char>(rest[b]) : 0U);
        }
        sorted.push_back({head, i});
    }
    std::sort(sorted.begin(), sorted.end(), [&](const Sorted& a, const Sorted& b) {
        if (a.head != b.head) {
            return a.head < b.head;
        }
        // A key that ends within the head reads as zeros there, as a zero byte of another would.
        if (const int byKey = keyOf(a.index).compare(keyOf(b.index)); byKey != 0) {
            return byKey < 0;
        }
        return names[a.index] < names[b.index];
    });
    std::vector<std::size_t> order;
    order.reserve(names.size());
    for (const Sorted& entry : sorted) {
        order.push_back(entry.index);
    }
    return order;
}

void SortNaturally(std::vector<std::string>& names) {
    const std::vector<std::size_t> order =
        NaturalOrder(std::vector<std::string_view>(names.begin(), names.end()));
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const std::size_t index : order) {
        sorted.push_back(std::move(names[index]));
    }
    names = std::move(sorted);
}

} // namespace quaverly
