#pragma once

#include <cstdint>
#include <string>

namespace quaverly {

// The user's separators, as UTF-8 text (some locales group digits with a non-breaking space).
struct Separators {
    std::string thousands = ",";
    std::string time = ":";
    std::string decimal = ".";
};

// Pattern "###,###,###,##0": rounded half away from zero, at least one digit, grouped by three.
[[nodiscard]] std::string FormatGroupedWhole(double value, const std::string& thousandsSeparator);

// Patterns "hh:mm:ss" and "Hh:Nn:Ss": the time of day of a date value (days and fraction),
// rounded to the nearest whole second; a day or more shows only its time of day.
[[nodiscard]] std::string FormatClockTime(double dateValue, const std::string& timeSeparator);

// Pattern "##0:": the whole number without grouping, followed by the time separator.
[[nodiscard]] std::string FormatDayCount(double wholeDays, const std::string& timeSeparator);

[[nodiscard]] std::string FormatBoolean(bool value);

[[nodiscard]] std::string FormatInteger(std::int64_t value);

// The shortest decimal form with at most 15 significant digits; a whole value has no decimals.
[[nodiscard]] std::string FormatGeneralNumber(double value);

} // namespace quaverly
