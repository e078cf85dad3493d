#include "TagItems.h"

#include "EdgeTags.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quaverly::exact {
namespace {

constexpr std::size_t kApeBlockSize = 32;
constexpr std::size_t kApeItemHeaderSize = 8;
constexpr std::size_t kId3v2FrameHeaderSize = 10;
constexpr std::uint8_t kId3v2Unsynchronised = 0x80; // tag flags: abcd0000
constexpr std::uint8_t kId3v2Extended = 0x40;
// frame format flags, the frame header's last byte: v2.3 ijk00000, v2.4 0h00kmnp
constexpr std::uint8_t kV23Compressed = 0x80;
constexpr std::uint8_t kV23Encrypted = 0x40;
constexpr std::uint8_t kV23Grouped = 0x20;
constexpr std::uint8_t kV24Grouped = 0x40;
constexpr std::uint8_t kV24Compressed = 0x08;
constexpr std::uint8_t kV24Encrypted = 0x04;
constexpr std::uint8_t kV24Unsynchronised = 0x02;
constexpr std::uint8_t kV24DataLength = 0x01;

enum Encoding : std::uint8_t { kLatin1 = 0, kUtf16 = 1, kUtf16BigEndian = 2, kUtf8 = 3 };

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

std::string_view AsText(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The tag's items, and how many it says there are, from its footer or header.
struct ApeItems {
    Bytes items;
    std::uint32_t count = 0;
};
std::optional<ApeItems> ApeItemsOf(Bytes tag) {
    if (tag.size() < kApeBlockSize) {
        return std::nullopt;
    }
    // "APETAGEX", version, size (items and footer), item count, flags (LE 32-bit), 8 reserved
    const bool footerLast = StartsWith(tag.last(kApeBlockSize), "APETAGEX");
    const Bytes block = footerLast ? tag.last(kApeBlockSize) : tag.first(kApeBlockSize);
    if (!StartsWith(block, "APETAGEX")) {
        return std::nullopt;
    }
    const std::size_t size = LittleEndian32(block.subspan(12));
    // from the header, the items follow it, and the footer may be left out of the bytes
    if (size < kApeBlockSize || size > tag.size()) {
        return std::nullopt;
    }
    const std::size_t itemsAt = footerLast ? tag.size() - size : kApeBlockSize;
    return ApeItems{tag.subspan(itemsAt, size - kApeBlockSize), LittleEndian32(block.subspan(16))};
}

void AppendUtf8(std::string& text, std::uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | code >> 18);
        text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16 with its own byte-order mark (big-endian without one, or when the encoding says so).
std::string FromUtf16(Bytes bytes, bool bigEndian) {
    if (bytes.size() >= 2 &&
        ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        bigEndian = bytes[0] == 0xFE;
        bytes = bytes.subspan(2);
    }
    const auto unit = [&](std::size_t at) -> std::uint32_t {
        return bigEndian ? (bytes[at] << 8 | bytes[at + 1]) : (bytes[at + 1] << 8 | bytes[at]);
    };
    std::string text;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        std::uint32_t code = unit(at);
        if (code >= 0xD800 && code < 0xDC00 && at + 3 < bytes.size()) {
            const std::uint32_t low = unit(at + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        AppendUtf8(text, code);
    }
    return text;
}

std::string Decode(Bytes bytes, std::uint8_t encoding) {
    switch (encoding) {
    case kLatin1: {
        std::string text;
        for (const std::uint8_t byte : bytes) {
            AppendUtf8(text, byte);
        }
        return text;
    }
    case kUtf16:
    case kUtf16BigEndian:
        return FromUtf16(bytes, true);
    default:
        return std::string(AsText(bytes));
    }
}

// Where the first string of the encoding ends: at its terminator (one zero byte, or two on a
// 16-bit boundary), or at the end.
std::size_t StringEnd(Bytes bytes, std::uint8_t encoding, std::size_t& terminator) {
    const bool wide = encoding == kUtf16 || encoding == kUtf16BigEndian;
    terminator = wide ? 2 : 1;
    for (std::size_t at = 0; at + terminator <= bytes.size(); at += terminator) {
        if (bytes[at] == 0 && (!wide || bytes[at + 1] == 0)) {
            return at;
        }
    }
    terminator = 0;
    return bytes.size();
}

// Unsynchronisation put a zero after every 0xFF that could be read as a sync: takes them out.
std::vector<std::uint8_t> Resynchronised(Bytes bytes) {
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        out.push_back(bytes[at]);
        if (bytes[at] == 0xFF && at + 1 < bytes.size() && bytes[at + 1] == 0) {
            ++at;
        }
    }
    return out;
}

// A TXXX frame's description and value: an encoding byte, then both strings.
std::optional<std::string> UserTextValue(Bytes data, std::string_view description) {
    if (data.empty()) {
        return std::nullopt;
    }
    const std::uint8_t encoding = data[0];
    data = data.subspan(1);
    std::size_t terminator = 0;
    const std::size_t descriptionEnd = StringEnd(data, encoding, terminator);
    if (terminator == 0 ||
        !SameIgnoringCase(Decode(data.first(descriptionEnd), encoding), description)) {
        return std::nullopt;
    }
    const Bytes value = data.subspan(descriptionEnd + terminator);
    return Decode(value.first(StringEnd(value, encoding, terminator)), encoding);
}

} // namespace

std::optional<std::string> ApeItemValue(Bytes apeTag, std::string_view key) {
    const auto ape = ApeItemsOf(apeTag);
    if (!ape) {
        return std::nullopt;
    }
    Bytes items = ape->items;
    // each item: value size, flags (LE 32-bit), the key in ASCII ending in a zero, the value
    for (std::uint32_t item = 0; item < ape->count && items.size() > kApeItemHeaderSize; ++item) {
        const std::size_t valueSize = LittleEndian32(items);
        const Bytes rest = items.subspan(kApeItemHeaderSize);
        const auto keyEnd = std::find(rest.begin(), rest.end(), std::uint8_t{0});
        if (keyEnd == rest.end()) {
            return std::nullopt;
        }
        const auto keySize = static_cast<std::size_t>(keyEnd - rest.begin());
        if (valueSize > rest.size() - keySize - 1) {
            return std::nullopt;
        }
        const Bytes value = rest.subspan(keySize + 1, valueSize);
        if (SameIgnoringCase(AsText(rest.first(keySize)), key)) {
            return std::string(AsText(value));
        }
        items = rest.subspan(keySize + 1 + valueSize);
    }
    return std::nullopt;
}

std::optional<std::string> Id3v2UserText(Bytes id3v2Tag, std::string_view description) {
    const auto whole = Id3v2TagSize(id3v2Tag);
    const std::uint8_t major = whole ? id3v2Tag[3] : 0;
    if (major != 3 && major != 4) {
        return std::nullopt;
    }
    const std::uint8_t tagFlags = id3v2Tag[5];
    const auto bodySize = static_cast<std::size_t>(*SyncsafeSize(id3v2Tag.subspan(6)));
    Bytes body =
        id3v2Tag.subspan(kId3v2HeaderSize, std::min(bodySize, id3v2Tag.size() - kId3v2HeaderSize));
    // v2.3 unsynchronises the whole body and counts frame sizes after taking that back
    std::vector<std::uint8_t> resynchronised;
    const bool unsynchronised = (tagFlags & kId3v2Unsynchronised) != 0;
    if (major == 3 && unsynchronised) {
        resynchronised = Resynchronised(body);
        body = resynchronised;
    }
    if ((tagFlags & kId3v2Extended) != 0) {
        // v2.3: a size that leaves out its own 4 bytes; v2.4: a syncsafe size of all of it
        if (body.size() < 4) {
            return std::nullopt;
        }
        const std::optional<std::int64_t> size =
            major == 3 ? std::optional<std::int64_t>(BigEndian32(body) + 4) : SyncsafeSize(body);
        if (!size || *size > static_cast<std::int64_t>(body.size())) {
            return std::nullopt;
        }
        body = body.subspan(static_cast<std::size_t>(*size));
    }
    // each frame: id, size (syncsafe in v2.4), two flag bytes, data; padding is zeros
    while (body.size() >= kId3v2FrameHeaderSize && body[0] != 0) {
        const std::optional<std::int64_t> size =
            major == 4 ? SyncsafeSize(body.subspan(4))
                       : std::optional<std::int64_t>(BigEndian32(body.subspan(4)));
        if (!size || *size > static_cast<std::int64_t>(body.size() - kId3v2FrameHeaderSize)) {
            return std::nullopt;
        }
        Bytes data = body.subspan(kId3v2FrameHeaderSize, static_cast<std::size_t>(*size));
        const std::uint8_t format = body[9];
        const bool isUserText = StartsWith(body, "TXXX");
        body = body.subspan(kId3v2FrameHeaderSize + data.size());
        if (!isUserText) {
            continue;
        }
        std::vector<std::uint8_t> frameData;
        if (major == 3) {
            if ((format & (kV23Compressed | kV23Encrypted)) != 0) {
                continue;
            }
            data = data.subspan(
                std::min<std::size_t>((format & kV23Grouped) != 0 ? 1 : 0, data.size()));
        } else {
            if ((format & (kV24Compressed | kV24Encrypted)) != 0) {
                continue;
            }
            const std::size_t extra =
                ((format & kV24Grouped) != 0 ? 1 : 0) + ((format & kV24DataLength) != 0 ? 4 : 0);
            data = data.subspan(std::min(extra, data.size()));
            if (unsynchronised || (format & kV24Unsynchronised) != 0) {
                frameData = Resynchronised(data);
                data = frameData;
            }
        }
        if (auto value = UserTextValue(data, description)) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace quaverly::exact
