/*
 * Draws the character's poses as coloured rectangles in one strip of pixels, copies the strip into
 * a texture, cuts a sprite from each frame and makes clips that swap those sprites over time. The
 * constructor keeps this order because the sprites point at the texture and the clip keys point at
 * the sprites. A failure clears m_Valid, and the destructor deletes whatever was made by then. The
 * frame number ties the steps together: it indexes the pose table, the sprite list and the path
 * IDs that AddAssets and ReferToSprites share.
 */
#include "Tools/DataBuilder/Animation/CharacterClips.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/Animation/ClipCompiler.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace characterclips
{
// Eleven frames of 32 pixels make a strip 352 pixels wide, or 45056 bytes at four bytes a pixel.
constexpr int kSheetWidth = CharacterClipObjects::kFrameSize * CharacterClipObjects::kFrameCount;
constexpr int kSheetHeight = CharacterClipObjects::kFrameSize;
// Equal to the frame size, so a sprite is one unit wide and one unit high.
constexpr float kPixelsPerUnit = 32.0f;

struct Color
{
    uint8_t r, g, b, a;
};
constexpr Color kSkin{240, 200, 160, 255};
constexpr Color kShirt{60, 120, 220, 255};
constexpr Color kTrousers{50, 50, 80, 255};
constexpr Color kShoe{90, 50, 30, 255};

/// One frame's pose: how far the head sits down, the body leans, and where each foot is.
struct Pose
{
    int crouch;
    int lean;
    int leftFootX, leftFootY;
    int rightFootX, rightFootY;
    bool armsUp;
};

// Two idle breaths, four run strides, the jump's tuck, the fall's spread, the landing's squat and the death's
// buckling with its arms thrown up; the last frame, lying on the ground, is drawn apart.
constexpr int kStandingFrames = CharacterClipObjects::kFrameCount - 1;
// The row number is the frame number. With the explicit size an extra row does not compile, but a
// missing one would be filled with zeros and put both feet at column 0.
constexpr Pose kPoses[kStandingFrames] = {
    {0, 0, 11, 0, 19, 0, false}, {1, 0, 11, 0, 19, 0, false}, {0, 2, 8, 0, 22, 3, false},
    {1, 2, 13, 2, 17, 0, false}, {0, 2, 22, 3, 8, 0, false},  {1, 2, 17, 0, 13, 2, false},
    {2, 1, 10, 5, 20, 5, true},  {0, 0, 7, 2, 23, 2, true},   {4, 0, 9, 0, 21, 0, false},
    {6, 0, 8, 0, 22, 0, true},
};

class Sheet
{
public:
    // Zero alpha to begin with, so whatever no rectangle covers stays transparent.
    Sheet() : m_Pixels(size_t(kSheetWidth) * kSheetHeight * 4, 0) {}
    /// Fills [x0, x1) x [y0, y1) of frame `frame`, y counted from the frame's bottom row.
    void Fill(int frame, int x0, int y0, int x1, int y1, Color color)
    {
        // Clamping x to the frame keeps a wide pose from spilling into its neighbour. A rectangle
        // whose end is not beyond its start draws nothing.
        for (int y = std::max(y0, 0); y < std::min(y1, kSheetHeight); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, CharacterClipObjects::kFrameSize); ++x)
            {
                // Column 6 of row 0 in frame 2 is pixel 2 * 32 + 6 = 70, byte 280. The frame
                // number itself is not clamped, so it must be below kFrameCount.
                uint8_t* p = &m_Pixels[(size_t(y) * kSheetWidth + size_t(frame * CharacterClipObjects::kFrameSize + x)) * 4];
                p[0] = color.r, p[1] = color.g, p[2] = color.b, p[3] = color.a;
            }
    }
    const std::vector<uint8_t>& Pixels() const { return m_Pixels; }

private:
    std::vector<uint8_t> m_Pixels;
};

/// The sheet's pixels, bottom row first as the texture stores them.
std::vector<uint8_t> DrawSheet()
{
    Sheet sheet;
    for (int frame = 0; frame < kStandingFrames; ++frame)
    {
        const Pose& pose = kPoses[frame];
        // The hip sinks half as far as the shoulders, rounded down. A crouch of 6 gives hip 7 and
        // top 16, a torso of 9 rows instead of 12; a crouch of 1 leaves the hip at 10.
        const int hip = 10 - pose.crouch / 2;
        sheet.Fill(frame, pose.leftFootX - 2, pose.leftFootY, pose.leftFootX + 2, pose.leftFootY + 2, kShoe);
        sheet.Fill(frame, pose.rightFootX - 2, pose.rightFootY, pose.rightFootX + 2, pose.rightFootY + 2, kShoe);
        // A leg fills the rows between shoe and hip, so it shortens when the foot rises or the hip
        // sinks: in the jump, foot 5 and hip 9 leave rows 7 and 8.
        sheet.Fill(frame, pose.leftFootX - 1, pose.leftFootY + 2, pose.leftFootX + 2, hip, kTrousers);
        sheet.Fill(frame, pose.rightFootX - 2, pose.rightFootY + 2, pose.rightFootX + 1, hip, kTrousers);
        const int top = 22 - pose.crouch;
        sheet.Fill(frame, 10 + pose.lean, hip, 22 + pose.lean, top, kShirt);
        if (pose.armsUp)
        {
            sheet.Fill(frame, 7 + pose.lean, top - 3, 10 + pose.lean, top + 4, kShirt);
            sheet.Fill(frame, 22 + pose.lean, top - 3, 25 + pose.lean, top + 4, kShirt);
        }
        else
        {
            sheet.Fill(frame, 8 + pose.lean, hip + 2, 10 + pose.lean, top - 1, kShirt);
            sheet.Fill(frame, 22 + pose.lean, hip + 2, 24 + pose.lean, top - 1, kShirt);
        }
        sheet.Fill(frame, 12 + pose.lean, top, 20 + pose.lean, top + 8, kSkin);
        // Drawn after the head because later fills overwrite earlier ones. The eye lies right of
        // the head's middle, so the sheet's figure looks to the right.
        sheet.Fill(frame, 17 + pose.lean, top + 4, 19 + pose.lean, top + 6, Color{20, 20, 20, 255});
    }
    // Lying on its back, feet to the back and head to the front, its eye shut. It leaves the frame's outer
    // columns and its bottom row clear: the sheet repeats, so the filtered left edge of the first frame reads
    // the last one's right column, and each frame's top edge its own bottom row (a line over the lying body).
    constexpr int lying = kStandingFrames;
    sheet.Fill(lying, 1, 2, 4, 7, kShoe);
    sheet.Fill(lying, 4, 2, 13, 7, kTrousers);
    sheet.Fill(lying, 13, 1, 23, 10, kShirt);
    sheet.Fill(lying, 23, 1, 31, 9, kSkin);
    sheet.Fill(lying, 26, 6, 29, 7, Color{20, 20, 20, 255});
    return sheet.Pixels();
}
} // namespace characterclips

const std::vector<CharacterClipObjects::ClipPlan>& CharacterClipObjects::Plans()
{
    // Made on the first call and kept until the program ends, so the returned reference stays
    // valid. The order sets the clip indexes that ClipPathID and the controller's states rely on.
    // A repeated frame is a hold: the death shows frame 9 for three keys and frame 10 from 0.25 s.
    static const std::vector<ClipPlan> plans = {
        {"idle", true, {0, 1}}, {"run", true, {2, 3, 4, 5}}, {"jump", false, {6}},
        {"fall", false, {7}},   {"land", false, {8}},         {"death", false, {9, 9, 9, 10}},
    };
    return plans;
}

int64_t CharacterClipObjects::SpritePathID(size_t frame)
{
    // Frames 0 to 8 map to 301 to 309, right up against the first clip at 310; frames 9 and 10 map
    // to 1000 and 1001.
    return frame < size_t(kFirstDeathFrame) ? kFirstSpritePathID + int64_t(frame)
                                            : kFirstDeathSpritePathID + int64_t(frame - size_t(kFirstDeathFrame));
}

int64_t CharacterClipObjects::ClipPathID(size_t clip)
{
    // Clips 0 to 4 map to 310 to 314, and clip 5 to 1002.
    return clip < kDeathClip ? kFirstClipPathID + int64_t(clip) : kDeathClipPathID + int64_t(clip - kDeathClip);
}

CharacterClipObjects::CharacterClipObjects()
{
    using namespace characterclips;
    m_Sheet = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (m_Sheet == nullptr)
    {
        ErrorString("Data builder: cannot make the character's sheet");
        m_Valid = false;
        return;
    }
    m_Sheet->Reset();
    m_Sheet->SetName("character");
    // The sheet is one frame high: clamped, the sampling at a frame's top reads the top row, not the shoes.
    m_Sheet->SetWrapMode(GLTextureSettings::kWrapClamp);
    const std::vector<uint8_t> pixels = DrawSheet();
    // The storage must hold at least the drawn bytes, or the copy below would run past its end.
    if (!m_Sheet->Reinitialize(kSheetWidth, kSheetHeight, kTexFormatRGBA32, 0, 1, 1, 0) ||
        m_Sheet->GetTextureData() == nullptr || m_Sheet->GetTextureData()->GetDataSize() < pixels.size())
    {
        ErrorString("Data builder: the character's sheet has no storage");
        m_Valid = false;
        return;
    }
    std::memcpy(m_Sheet->GetTextureData()->GetData(), pixels.data(), pixels.size());

    for (int frame = 0; frame < kFrameCount; ++frame)
    {
        auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (sprite == nullptr)
        {
            m_Valid = false;
            return;
        }
        // Listed before it is set up, so the destructor finds it; its index equals the frame
        // number.
        m_Sprites.push_back(sprite);
        const float x = float(frame * kFrameSize), size = float(kFrameSize);
        sprite->SetName(("character " + std::to_string(frame)).c_str());
        sprite->SetRect(Rectf{x, 0, size, size});
        // The pivot is at the feet: the middle of the lowest row.
        const float pivotY = -0.5f * size;
        sprite->SetOffset(Vector2f{0.0f, pivotY});
        sprite->SetPixelsToUnits(kPixelsPerUnit);
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.texture = m_Sheet;
        rd.textureRect = Rectf{x, 0, size, size};
        // Scale and offset from local units to sheet pixels. For frame 2 the x offset is 64 + 16 =
        // 80, so -0.5 maps to column 64 and 0.5 to column 96; the y offset is 0 because the pivot
        // is on the bottom edge.
        rd.uvTransform = Vector4f{kPixelsPerUnit, x + 0.5f * size, kPixelsPerUnit, 0.5f * size + pivotY};
        const float half = 0.5f * size / kPixelsPerUnit;
        SharedSpriteRenderData* data = rd.AcquireData();
        // Corners run top left, top right, bottom right, bottom left, with y from 0 at the feet to
        // 1; the two triangles share the diagonal from corner 0 to corner 2.
        data->vertices = {{{-half, 2 * half, 0}, {}}, {{half, 2 * half, 0}, {}}, {{half, 0, 0}, {}}, {{-half, 0, 0}, {}}};
        data->indices = {0, 1, 2, 2, 3, 0};
    }

    for (const ClipPlan& plan : Plans())
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (clip == nullptr)
        {
            ErrorString("Data builder: no class for AnimationClip");
            m_Valid = false;
            return;
        }
        m_Clips.push_back(clip);
        clip->SetName(plan.name);
        clip->SetSampleRate(kFramesPerSecond);
        PPtrCurve curve;
        curve.attribute = "m_Sprite";
        curve.classID = SpriteRenderer::kClassID;
        // One key per listed frame, a twelfth of a second apart.
        for (size_t i = 0; i < plan.frames.size(); ++i)
            curve.curve.push_back({float(i) / kFramesPerSecond, PPtr<Object>(m_Sprites[size_t(plan.frames[i])])});
        clip->GetPPtrCurves().push_back(curve);
        if (std::strcmp(plan.name, "run") == 0)
        {
            AnimationEvent footstep;
            // The time of the run's fourth key, 3 / 12 s, when frame 5 appears.
            footstep.time = 0.25f;
            footstep.functionName = "Footstep";
            clip->GetEvents().push_back(footstep);
        }
        // CompileClip stands first so that it runs for every clip even after an earlier one
        // failed. The curve and events must be in place by now.
        m_Valid = CompileClip(*clip, ClipCompileSettings{plan.loop}) && m_Valid;
    }
}

CharacterClipObjects::~CharacterClipObjects()
{
    // Users go before what they refer to: clips, then sprites, then the texture.
    for (AnimationClip* clip : m_Clips)
        Object::DeleteObject(clip);
    for (Sprite* sprite : m_Sprites)
        Object::DeleteObject(sprite);
    if (m_Sheet != nullptr)
        Object::DeleteObject(m_Sheet);
}

void CharacterClipObjects::AddAssets(SerializedFileWriter& assets) const
{
    if (m_Sheet != nullptr)
        assets.AddObject(kSheetPathID, *m_Sheet);
    for (size_t i = 0; i < m_Sprites.size(); ++i)
        assets.AddObject(SpritePathID(i), *m_Sprites[i]);
    for (size_t i = 0; i < m_Clips.size(); ++i)
        assets.AddObject(ClipPathID(i), *m_Clips[i]);
}

void CharacterClipObjects::ReferToSprites(SerializedFileWriter& scene, int32_t sharedFileID) const
{
    // Uses the same SpritePathID as AddAssets, so a scene's reference lands on the object stored
    // there.
    for (size_t i = 0; i < m_Sprites.size(); ++i)
        scene.MapInstanceID(m_Sprites[i]->GetInstanceID(), sharedFileID, SpritePathID(i));
}
