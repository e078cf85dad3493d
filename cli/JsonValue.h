#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quaverly::cli {

class JsonValue;
struct JsonMember;
using JsonArray = std::vector<JsonValue>;

// An object's members, kept in the order of their keys' bytes: the order the records have always
// been written in, which scripts that compare two runs' lines rely on.
class JsonObject {
public:
    JsonObject() = default;
    JsonObject(std::initializer_list<JsonMember> members);

    // Adds the member, or replaces the value of the one with the same key.
    void insert(std::string key, JsonValue value);
    // The value under the key; nothing when the object has none.
    [[nodiscard]] const JsonValue* find(std::string_view key) const;
    [[nodiscard]] const std::vector<JsonMember>& members() const { return members_; }

private:
    std::vector<JsonMember> members_;
};

// A value of a record: nothing (null), a boolean, a whole number, a double, a UTF-8 text, an
// array or an object. Whole numbers and doubles stay apart, as they print apart.
class JsonValue {
public:
    using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string, JsonArray,
                               JsonObject>;

    JsonValue() = default;
    JsonValue(bool value) : value_(value) {}
    template <std::integral Number>
    requires(!std::same_as<Number, bool>) JsonValue(Number value)
        : value_(static_cast<std::int64_t>(value)) {}
    JsonValue(double value) : value_(value) {}
    JsonValue(std::string value) : value_(std::move(value)) {}
    JsonValue(std::string_view value) : value_(std::string(value)) {}
    JsonValue(const char* value) : value_(std::string(value)) {}
    JsonValue(JsonArray value) : value_(std::move(value)) {}
    JsonValue(JsonObject value) : value_(std::move(value)) {}

    [[nodiscard]] const Value& value() const { return value_; }
    template <typename Kind> [[nodiscard]] const Kind* as() const {
        return std::get_if<Kind>(&value_);
    }

private:
    Value value_;
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

} // namespace quaverly::cli
