#pragma once

#include "JsonValue.h"

#include <string>

namespace quaverly::cli {

// The value as compact JSON text, on no line of its own, written as the records have always
// been: members in key order, no spaces; only the quote, the backslash and the control
// characters escaped (\b \f \n \r \t, the others as \u00xx), other characters left as their
// UTF-8 and a byte that is not UTF-8 as U+FFFD; a whole number in decimal digits, and so a
// double that holds one exactly up to 2^53; any other double as its shortest round-trip digits,
// in the shorter of the plain and the exponent form (2.5e-05, 1e+16), the plain one when both
// are as long; null for a double that is not finite.
[[nodiscard]] std::string CompactJson(const JsonValue& value);

} // namespace quaverly::cli
