/*
 * Cuts text into copied pieces at a delimiter, and reads numbers the same way whatever the locale
 * is.
 */
#include "TextSplit.h"

#include <charconv>

namespace quaverly {

std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> pieces;
    // find would match an empty delimiter at the same place each time, and the loop would never
    // end.
    if (delimiter.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (std::size_t hit = text.find(delimiter); hit != std::string_view::npos;
         hit = text.find(delimiter, start)) {
        // Neighbouring delimiters give an empty piece: "a,,b" becomes "a", "" and "b".
        pieces.emplace_back(text.substr(start, hit - start));
        start = hit + delimiter.size();
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

double ReadNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    double value = 0.0;
    // from_chars skips no blanks itself, hence the loop above. The fixed format takes no exponent,
    // so "1e3" reads as 1.
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return error == std::errc{} ? value : 0.0;
}

} // namespace quaverly
