// CharacterClips: the player character's sprite sheet, drawn in code (eleven 32 x 32 frames: two idle, four
// run, jump, fall, land, and the death's buckling and lying), its eleven sprites, and its six clips on the
// sprite renderer's sprite at 12 frames per second ("idle" and "run" looping, "run" with a footstep at 0.25 s;
// "jump", "fall", "land" and "death" clamped), compiled by the clip compiler. They go to level0's shared
// assets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class AnimationClip;
class SerializedFileWriter;
class Sprite;
class Texture2D;

class CharacterClipObjects
{
public:
    /// Path IDs in the shared assets: the sheet, then the first nine sprites, then the first five clips; the
    /// death's sprites and clip, drawn later, follow in a range of their own.
    static constexpr int64_t kSheetPathID = 300;
    static constexpr int64_t kFirstSpritePathID = 301;
    static constexpr int64_t kFirstClipPathID = 310;
    static constexpr int64_t kFirstDeathSpritePathID = 1000;
    static constexpr int64_t kDeathClipPathID = 1002;
    static constexpr int kFrameSize = 32;
    static constexpr int kFrameCount = 11;
    /// The frames and clips before the death's.
    static constexpr int kFirstDeathFrame = 9;
    static constexpr size_t kDeathClip = 5;
    static constexpr float kFramesPerSecond = 12.0f;

    /// The path IDs of sprite `frame` and of clip `clip` (in Plans() order) in the shared assets.
    static int64_t SpritePathID(size_t frame);
    static int64_t ClipPathID(size_t clip);

    struct ClipPlan
    {
        const char* name;
        bool loop;
        std::vector<int> frames;
    };
    /// The six clips and the sheet frames they show in order.
    static const std::vector<ClipPlan>& Plans();

    /// Draws the sheet, cuts the sprites and compiles the clips. The class registry must be up.
    CharacterClipObjects();
    ~CharacterClipObjects();
    CharacterClipObjects(const CharacterClipObjects&) = delete;
    CharacterClipObjects& operator=(const CharacterClipObjects&) = delete;

    /// False (logged) when an object could not be made or a clip did not compile.
    bool IsValid() const { return m_Valid; }
    Texture2D* GetSheet() const { return m_Sheet; }
    const std::vector<Sprite*>& GetSprites() const { return m_Sprites; }
    const std::vector<AnimationClip*>& GetClips() const { return m_Clips; }

    /// Adds the sheet, the sprites and the clips at their path IDs; the clips refer to the sprites in the file.
    void AddAssets(SerializedFileWriter& assets) const;
    /// In a scene: the sprites' references through the shared assets file (external `sharedFileID`).
    void ReferToSprites(SerializedFileWriter& scene, int32_t sharedFileID) const;

private:
    Texture2D* m_Sheet = nullptr;
    std::vector<Sprite*> m_Sprites;
    std::vector<AnimationClip*> m_Clips;
    bool m_Valid = true;
};
