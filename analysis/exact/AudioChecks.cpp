/*
 * Keeps fault tallies and running checksums while the walk hands over frames and the bytes between
 * them, then turns both into findings at the end. One checksum takes the bytes as they stand, the
 * other the same stretch with a gain change taken back. Both depend on the order of the calls to
 * frame() and between(). Without a tag no checksum is fed, and only the frame faults are reported.
 */
#include "AudioChecks.h"

#include "HeaderBits.h"
#include "Layer12Checks.h"

#include <algorithm>

namespace quaverly::exact {

AudioChecks::AudioChecks(bool thorough, const std::optional<TagFrameAt>& tag,
                         const std::optional<GainUndo>& undo)
    : layer3_(thorough), tag_(tag), undo_(undo) {}

void AudioChecks::between(Window& window, std::int64_t from, std::int64_t to) {
    if (!tag_) {
        return;
    }
    while (from < to) {
        const Bytes bytes = window.from(from);
        // An empty window ends the loop, since `from` could no longer advance.
        if (bytes.empty()) {
            return;
        }
        // The window may hold more than the gap: with 10 bytes left and 4096 held, only 10 are
        // added.
        const Bytes piece = bytes.first(static_cast<std::size_t>(
            std::min<std::int64_t>(to - from, static_cast<std::int64_t>(bytes.size()))));
        asWritten_.add(piece);
        // Bytes outside frames carry no gain to take back, so both sums get them unchanged.
        if (undo_) {
            undone_.add(piece);
        }
        from += static_cast<std::int64_t>(piece.size());
    }
}

void AudioChecks::damaged(std::int64_t offset, std::int64_t ticks, std::string_view what) {
    // Time and text describe the first damaged frame; later ones only add to the tally.
    if (damaged_.tally.count == 0) {
        damaged_.firstTicks = ticks;
        damaged_.what = what;
    }
    damaged_.tally.add(offset);
}

void AudioChecks::frame(Bytes bytes, const FrameHeader& header, std::int64_t offset,
                        std::int64_t ticks) {
    if (header.layerBits == header::kLayerIII) {
        const Layer3Fault fault = layer3_.check(bytes, header);
        // Tallied apart, so that a frame cut at the start is not reported as damaged.
        if (fault == Layer3Fault::CutAtStart) {
            if (cutAtStart_.tally.count == 0) {
                cutAtStart_.firstTicks = ticks;
            }
            cutAtStart_.tally.add(offset);
        } else if (fault != Layer3Fault::None) {
            damaged(offset, ticks, Layer3FaultText(fault));
        }
    } else if (const Layer12Fault fault = CheckLayer12Frame(bytes, header);
               fault != Layer12Fault::None) {
        damaged(offset, ticks, Layer12FaultText(fault));
    }
    if (!tag_) {
        return;
    }
    asWritten_.add(bytes);
    if (undo_) {
        UndoGain(bytes, header, *undo_, undoneFrame_);
        undone_.add(undoneFrame_);
    }
}

void AudioChecks::finish(std::int64_t audioEnd, Findings& findings) const {
    findings.cutAtStart.merge(cutAtStart_);
    findings.audioDamaged.merge(damaged_);
    if (!tag_) {
        return;
    }
    // Counted from the tag frame's first byte: a tag at 1000 and audio ending at 51000 give 50000.
    const std::int64_t length = audioEnd - tag_->offset;
    const bool lengthHolds = length == tag_->lame.musicLength;
    const bool crcHolds = asWritten_.value() == tag_->lame.musicCrc;
    const bool undoneHolds = undo_ && undone_.value() == tag_->lame.musicCrc;
    if (lengthHolds && undoneHolds && !crcHolds) {
        // The undo takes the tool's steps back: the tool added their opposite.
        findings.gainChange = GainChange{-undo_->left, -undo_->right};
    }
    // A gain tool's change that clamped a value cannot be taken back exactly: with its undo
    // value a mismatch of the same length is not known to be damage.
    if (lengthHolds && (crcHolds || undoneHolds || undo_)) {
        return;
    }
    Problem changed = ProblemAt(ProblemCode::AudioChanged, tag_->end);
    changed.expected = tag_->lame.musicLength;
    changed.found = length;
    // Equal lengths get here only when the checksum differs and there is no undo value.
    changed.what = length < tag_->lame.musicLength   ? "shorter"
                   : length > tag_->lame.musicLength ? "longer"
                                                     : "changed";
    changed.unit = "bytes";
    findings.audioChanged = changed;
}

} // namespace quaverly::exact
