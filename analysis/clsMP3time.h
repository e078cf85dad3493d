#pragma once

#include "Event.h"
#include "HeadSize.h"
#include "RateTables.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace quaverly {

class InputFile;

// The analyser of one MPEG audio file: give it a name, call refresh(), read the facts.
// It only reads files, and never lets a failure out: refresh()'s verdict says it.
class clsMP3time {
public:
    static constexpr std::size_t kHeadSize = quaverly::kHeadSize;
    using Head = std::array<std::uint8_t, kHeadSize>;

    clsMP3time();

    // refreshes the data from the MPEG file.  Filename must be valid.
    bool refresh();
    // Refreshes from `file`, which the caller opened for the name (or failed to: the verdict is
    // then false, as for a name that cannot be opened), so that two analyses of a file open it
    // once. Reads the head and closes the file.
    bool refresh(InputFile& file);
    // Emphasis mode descriptor text
    [[nodiscard]] std::string EmphasisText() const { return m_EmphasisText; }
    // Emphasis mode
    [[nodiscard]] std::uint8_t Emphasis() const { return m_Emphasis; }
    // True if file is a copy of an original
    [[nodiscard]] bool Original() const { return m_Original; }
    [[nodiscard]] bool CRCProtected() const { return m_CRCProtected; }
    // True if file is copyrightes
    [[nodiscard]] bool Copyright() const { return m_Copyright; }
    // Contains the channel  mode extention if channel mode is 1 (Joint Stereo)
    [[nodiscard]] std::uint8_t ChannelModeExtention() const { return m_ChannelModeExtention; }
    // Contains the channel (stereo/mono) mode descriptor string
    [[nodiscard]] std::string ChannelModeText() const { return m_ChannelModeText; }
    // Contains the channel (stereo/mono) mode
    [[nodiscard]] std::uint8_t ChannelMode() const { return m_ChannelMode; }
    // Holds the PrivateBit data from the MPEG file
    [[nodiscard]] bool PrivateBit() const { return m_PrivateBit; }
    // True if frames are padded
    [[nodiscard]] bool Padding() const { return m_Padding; }
    // Contains the MPEG layer mode descriptor text
    [[nodiscard]] std::string LayerText() const { return m_LayerText; }
    // Contains the MPEG layer mode
    [[nodiscard]] std::uint8_t Layer() const { return m_Layer; }
    // Contains the MPEG version descriptor text
    [[nodiscard]] std::string VersionText() const { return m_VersionText; }
    // Contains the MPEG version
    [[nodiscard]] std::uint8_t Version() const { return m_Version; }
    // Contains the sampling frequency
    [[nodiscard]] std::int32_t Frequency() const { return m_Frequency; }
    // Contains the MPEG bitrate
    [[nodiscard]] std::int32_t BitRate() const { return m_BitRate; }
    [[nodiscard]] std::int32_t Frames() const { return m_Frames; }
    [[nodiscard]] std::int32_t FrameSize() const { return m_FrameSize; }
    [[nodiscard]] double ConvertSeconds(const double& seconds) const;
    [[nodiscard]] double Time() const;
    [[nodiscard]] std::int32_t seconds() const { return m_seconds; }
    [[nodiscard]] std::int32_t FileSize() const { return m_FileSize; }
    void FileName(const std::string& vData);
    // Sets/Returns the MP3 file to read
    [[nodiscard]] std::string FileName() const { return m_FileName; }

    // Called after a file read
    Event<bool /*success*/> ReadComplete;

private:
    friend struct clsMP3timeHeadAccess; // the fuzz target drives the in-memory scan

    // C++ cannot give a field and its read member one name: each field carries "m_".
    std::string m_FileName;
    std::int32_t m_BitRate = 0;
    bool m_CRCProtected = false;
    std::int32_t m_Frames = 0;
    std::int32_t m_FrameSize = 0;
    std::int32_t m_seconds = 0;
    std::int32_t m_Frequency = 0;
    std::int32_t m_FileSize = 0;
    std::uint8_t m_Version = 0;
    std::string m_VersionText;
    std::uint8_t m_Layer = 0;
    std::string m_LayerText;
    bool m_Padding = false;
    bool m_PrivateBit = false;
    std::uint8_t m_ChannelMode = 0;
    std::string m_ChannelModeText;
    std::uint8_t m_ChannelModeExtention = 0;
    bool m_Copyright = false;
    bool m_Original = false;
    std::uint8_t m_Emphasis = 0;
    std::string m_EmphasisText;
    // Built once for every analyser of the process: building them costs more than a file.
    static const BitRateTableType& BitRateTable();
    static const FrequencyTableType& FrequencyTable();
    static const FramesPerSecondType& FramesPerSecond();

    // The second, third and fourth header bytes of a candidate, in file order.
    using HeaderBytes = std::array<std::uint8_t, 3>;

    void ResetFields();
    // The probe opens the file on the handle that ReadHeader then reads, so that a file is opened
    // once: on a slow disk or a share a second open costs as much as the first.
    [[nodiscard]] static bool FileExists(const std::string& path, InputFile& file);
    void ReadHeader(InputFile& file);
    [[nodiscard]] static std::array<std::uint8_t, 2>
    ShiftNibble(std::span<const std::uint8_t> bytes);

    void ScanHead(const Head& head);
    [[nodiscard]] bool TestCandidate(const HeaderBytes& headerBytes);
    void DecodeHeader(const HeaderBytes& headerBytes);
    [[nodiscard]] bool Verdict() const;
};

} // namespace quaverly
