#pragma once

#include "ByteFields.h"

#include <optional>
#include <string>
#include <string_view>

// Text items of the tags that tools such as mp3gain write next to the audio.
namespace quaverly::exact {

// The value of the APEv2 item with the key (compared ignoring ASCII case), from the tag's
// bytes: its items then its footer, or its header then its items. Nothing where the tag holds
// no such item or its sizes do not fit its bytes.
[[nodiscard]] std::optional<std::string> ApeItemValue(Bytes apeTag, std::string_view key);

// The value, in UTF-8, of the ID3v2.3 or v2.4 user text (TXXX) frame with the description
// (compared ignoring ASCII case), from the whole tag's bytes, header first.
[[nodiscard]] std::optional<std::string> Id3v2UserText(Bytes id3v2Tag,
                                                       std::string_view description);

} // namespace quaverly::exact
