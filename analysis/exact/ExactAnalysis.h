#pragma once

#include "BlockSource.h"
#include "ExactResult.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quaverly {

// A standards-exact second analysis: skips ID3v2 tags wherever the audio search meets them and
// ID3v1, APE, Lyrics3 and appended ID3v2 tags at the end, confirms a frame header by the next
// one, and takes the count of a Xing/Info/VBRI frame when the file agrees with it; otherwise
// it walks every frame, through changes of stream (always, with ExactOptions::wholeFile). One
// object may be re-used for many files: it keeps its read buffers. How far the analysis goes.
struct ExactOptions {
    // Every file read whole and every frame walked and checked: no count of a tag frame stands
    // in for the walk, so that "no problems" speaks for every byte.
    bool wholeFile = false;
    // Also decode the Huffman code words of every Layer III granule (implies wholeFile).
    bool thorough = false;
    // Also say where each frame and each byte that is no frame lies, for a repair (implies
    // wholeFile).
    bool layout = false;
};

class ExactAnalysis {
public:
    static constexpr std::size_t kWindowSize = exact::kBlockSize;
    static constexpr std::size_t kFirstReadSize = exact::kFirstReadSize;

    // Fails quietly: the outcome says what went wrong, nothing is thrown. Reads the file
    // front to back through one buffer, and the tags at its end back to front through another;
    // the work is linear in the file's size. Once `stop` is set, no further block is read and
    // the outcome is Stopped. The bytes read are added to `bytesRead` as they come, for a caller
    // on another thread that shows how far the analysis has got.
    [[nodiscard]] ExactResult analyse(const std::string& path, ExactOptions options = {},
                                      const std::atomic<bool>* stop = nullptr,
                                      std::atomic<std::int64_t>* bytesRead = nullptr);
    // The same for a file already open, which it leaves open: another reader of the file then
    // finds in memory what was kept of its start (InputFile::keepStart).
    [[nodiscard]] ExactResult analyse(InputFile& file, ExactOptions options = {},
                                      const std::atomic<bool>* stop = nullptr,
                                      std::atomic<std::int64_t>* bytesRead = nullptr);

private:
    std::vector<std::uint8_t> window_;
    std::vector<std::uint8_t> tail_;
};

} // namespace quaverly
