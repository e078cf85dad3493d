/*
 * Turns numbers and date values into display text, with the separators supplied by the caller.
 * Whole numbers are rounded first and then printed through one shared helper without decimals, to
 * which grouping and signs are added as text. The functions keep no state, so they can be called
 * in any order.
 */
#include "Formatting.h"

#include "Rounding.h"

#include <array>
#include <charconv>
#include <cmath>

namespace quaverly {
namespace {

constexpr double kSecondsPerDay = 86400.0;

std::string FixedWithoutDecimals(double wholeValue) {
    // The largest double has 309 digits before the point, so 400 characters hold every finite
    // value and its sign.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), wholeValue,
                                      std::chars_format::fixed, 0);
    return {buffer.data(), result.ptr};
}

std::string TwoDigits(std::int64_t value) {
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

} // namespace

std::string FormatGroupedWhole(double value, const std::string& thousandsSeparator) {
    std::string digits = FixedWithoutDecimals(RoundHalfAwayFromZero(value));
    std::string sign;
    if (!digits.empty() && digits.front() == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    if (digits == "0") {
        sign.clear(); // -0.4 rounds to a zero that has no sign
    }
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3 * thousandsSeparator.size());
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains: 1234567 gets one with 6
        // left and one with 3 left, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += thousandsSeparator;
        }
        grouped += digits[i];
    }
    return sign + grouped;
}

std::string FormatClockTime(double dateValue, const std::string& timeSeparator) {
    // The sign is dropped from the fraction, so -1.25 gives 0.25, shown as 06:00:00.
    const double timeOfDay = std::fabs(dateValue - std::trunc(dateValue));
    auto secondOfDay = static_cast<std::int64_t>(std::round(timeOfDay * kSecondsPerDay));
    // 0.999999 of a day is 86399.9 seconds, which rounds to 86400 and would otherwise show as
    // 24:00:00.
    if (secondOfDay >= static_cast<std::int64_t>(kSecondsPerDay)) {
        secondOfDay = 0; // rounded up into the next day
    }
    return TwoDigits(secondOfDay / 3600) + timeSeparator + TwoDigits(secondOfDay / 60 % 60) +
           timeSeparator + TwoDigits(secondOfDay % 60);
}

std::string FormatDayCount(double wholeDays, const std::string& timeSeparator) {
    return FixedWithoutDecimals(RoundHalfAwayFromZero(wholeDays)) + timeSeparator;
}

std::string FormatBoolean(bool value) {
    return value ? "True" : "False";
}

std::string FormatInteger(std::int64_t value) {
    return std::to_string(value);
}

std::string FormatGeneralNumber(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 15);
    return {buffer.data(), result.ptr};
}

} // namespace quaverly
