/*
 * Keeps an object's members in a vector sorted by key, which insert and find search by halves.
 * Members come in through insert alone, so the vector keeps the order and the unique keys that
 * both searches need.
 */
#include "JsonValue.h"

#include <algorithm>

namespace quaverly::cli {

// A key listed twice keeps its later value, as with two calls of insert.
JsonObject::JsonObject(std::initializer_list<JsonMember> members) {
    for (const JsonMember& member : members) {
        insert(member.key, member.value);
    }
}

void JsonObject::insert(std::string key, JsonValue value) {
    const auto place = std::lower_bound(
        members_.begin(), members_.end(), key,
        [](const JsonMember& member, const std::string& wanted) { return member.key < wanted; });
    if (place != members_.end() && place->key == key) {
        place->value = std::move(value);
        return;
    }
    // `place` is the first member with a greater key, or the end, so inserting before it keeps the
    // order.
    members_.insert(place, JsonMember{std::move(key), std::move(value)});
}

const JsonValue* JsonObject::find(std::string_view key) const {
    const auto place = std::lower_bound(
        members_.begin(), members_.end(), key,
        [](const JsonMember& member, std::string_view wanted) { return member.key < wanted; });
    return place != members_.end() && place->key == key ? &place->value : nullptr;
}

} // namespace quaverly::cli
