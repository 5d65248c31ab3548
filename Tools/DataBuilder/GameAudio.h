// GameAudio: the game's four sounds, synthesized and encoded into banks of one resource file, with the
// AudioClips that point at them: "Jump" (a 0.2 s square sweep, 16-bit PCM, decoded at load), "Coin" (a
// two-tone chime, IMA ADPCM, kept compressed), "Music" (a 4 s chord loop, Vorbis, streamed) and "Thud" (a
// noise burst, MPEG).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AudioClip;
class SerializedFileWriter;

struct GameSound
{
    std::string name;
    uint32_t codec = 0;
    int32_t loadType = 0;
    int32_t compressionFormat = 0;
    int channels = 1;
    uint32_t frequency = 44100;
    /// The synthesized source, interleaved.
    std::vector<int16_t> samples;
    std::vector<uint8_t> bank;
};

/// The four sounds, synthesized and encoded (the same bytes on every run).
std::vector<GameSound> MakeGameSounds();

class GameAudioClips
{
public:
    /// Clips of the sounds, whose banks lie one after another in `resourceFile` (a name in the data folder).
    GameAudioClips(const std::vector<GameSound>& sounds, const std::string& resourceFile);
    ~GameAudioClips();
    GameAudioClips(const GameAudioClips&) = delete;
    GameAudioClips& operator=(const GameAudioClips&) = delete;

    bool IsValid() const { return m_Valid; }
    /// Adds the clips from `firstPathID`; the next free path ID.
    int64_t AddClips(SerializedFileWriter& assets, int64_t firstPathID) const;
    /// In a scene: the clips' references through the file holding them (local file ID `fileID`), as
    /// AddClips placed them from `firstPathID`.
    void ReferToClips(SerializedFileWriter& scene, int32_t fileID, int64_t firstPathID) const;
    /// The clip of that name, or null.
    AudioClip* Find(const char* name) const;
    /// Writes the resource file of the banks into the data folder.
    bool WriteResourceFile(const std::string& dataFolder) const;

private:
    std::vector<AudioClip*> m_Clips;
    std::vector<uint8_t> m_Resource;
    std::string m_ResourceFile;
    bool m_Valid = true;
};
