// The clip compiler: keyed curves become a key stream that samples as the authored curve does, constants
// become constants, the bindings follow the compiled order, and the stored size is what a read reserves; and
// the character's sheet and five clips.
#include <cmath>
#include <vector>

#include "Runtime/Animation/Core/Clip/AnimationClipTransfer.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipValidation.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/ClipCompiler.h"

using namespace LoadingTests;

namespace
{
using ClipCompilerTest = LoadingFixture;

// Gives each test an empty clip from the engine's own object factory, so curves can be added
// before compiling and serialized data can be read into it.
AnimationClip* NewCompilerClip()
{
    return static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// Cache and buffer are created anew for each call, so a result can't depend on an earlier sample
// and times may be asked for in any order. The values are copied out before the buffer is
// destroyed. Streamed curves come first in the result, then constants.
std::vector<float> SampleAll(const gaitrix::Clip& clip, float time)
{
    gaitrix::memory::GaitrixAllocator heap(kMemTempAlloc);
    gaitrix::ClipCurveCache* cache = gaitrix::CreateClipCurveCache(clip, gaitrix::ClipCurveCount(clip), heap);
    gaitrix::ClipSampleBuffer* buffer = gaitrix::CreateClipSampleBuffer(clip, heap);
    gaitrix::SampleClipCurves(clip, time, *cache, *buffer);
    std::vector<float> values(buffer->values, buffer->values + buffer->valueCount);
    gaitrix::DestroyClipSampleBuffer(buffer, heap);
    gaitrix::DestroyClipCurveCache(cache, heap);
    return values;
}
} // namespace

TEST_F(ClipCompilerTest, KeyedCurvesSampleAsAuthoredAndConstantsStayConstant)
{
    AnimationClip* clip = NewCompilerClip();
    clip->SetName("bob");
    FloatCurve held;
    held.attribute = "m_Alpha";
    held.classID = SpriteRenderer::kClassID;
    held.curve.AddKey(Keyframe(0.0f, 0.75f));
    // Two keys of equal value make a curve that is keyed but never changes, which the compiler has
    // to recognise and store as a constant.
    held.curve.AddKey(Keyframe(1.0f, 0.75f));
    FloatCurve bob = held;
    bob.attribute = "m_Height";
    // The copy brought the flat curve's keys along; without this reset they would mix with the
    // three added below.
    bob.curve = AnimationCurve();
    Keyframe a(0.0f, 0.0f), b(0.4f, 1.0f), c(1.0f, -0.5f);
    // The middle key has different slopes on its two sides, 0.5 coming in and -1 going out, so
    // each segment must be built from the slopes facing it. A compiler that used one slope per key
    // would miss the authored curve.
    a.outSlope = 2.0f, b.inSlope = 0.5f, b.outSlope = -1.0f, c.inSlope = 3.0f;
    bob.curve.AddKey(a), bob.curve.AddKey(b), bob.curve.AddKey(c);
    // The flat curve goes in first on purpose: compiling puts the streamed curve ahead of it, so
    // the bindings must swap places too.
    clip->GetFloatCurves().push_back(held);
    clip->GetFloatCurves().push_back(bob);
    ASSERT_TRUE(CompileClip(*clip, ClipCompileSettings{true}));

    const gaitrix::ClipMuscleConstant* muscle = clip->GetMuscleClipConstant();
    ASSERT_NE(muscle, nullptr);
    const gaitrix::Clip& compiled = *muscle->m_Clip;
    EXPECT_EQ(compiled.m_StreamedClip.curveCount, 1u);
    EXPECT_EQ(compiled.m_ConstantClip.dataCount, 1u);
    EXPECT_TRUE(muscle->m_LoopTime);
    EXPECT_EQ(muscle->m_StopTime, 1.0f);
    EXPECT_TRUE(gaitrix::ValidateClip(*muscle->m_Clip, "bob"));
    ASSERT_EQ(clip->GetBindingConstant().genericBindings.size(), 2u);
    // The hash covers the 8 characters of the name, without the terminator.
    EXPECT_EQ(clip->GetBindingConstant().genericBindings[0].attribute,
              CRC32Finish(CRC32Update(CRC32Begin(), "m_Height", 8))) << "the keyed curve comes first";
    for (float t = 0.0f; t <= 1.0f; t += 0.05f)
    {
        SCOPED_TRACE(t);
        const std::vector<float> values = SampleAll(compiled, t);
        // The streamed value is computed from the segment, hence the tolerance; the constant below
        // must match exactly.
        EXPECT_NEAR(values[0], bob.curve.Evaluate(t), 1e-4f);
        EXPECT_EQ(values[1], 0.75f);
    }

    // Read back, the stored size is reserved as the one block the records take.
    const std::vector<uint8_t> bytes = [&] {
        TransferTests::VectorSink sink(256);
        StreamBinaryWriter writer(0, kMemTempAlloc);
        writer.InitWrite(sink);
        clip->TransferWrite(writer);
        // EXPECT rather than ASSERT, because a fatal assertion returns nothing and can't be used
        // in a lambda that returns a value.
        EXPECT_TRUE(writer.FinishWriting());
        return sink.Bytes();
    }();
    AnimationClip* read = NewCompilerClip();
    TransferTests::VectorSource source(bytes, 256);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    read->TransferRead(reader);
    reader.End();
    EXPECT_EQ(read->GetMuscleClipSize(), clip->GetMuscleClipSize());
    // First and last block being the same means the stored size was enough: a short reservation
    // would have needed a second block.
    EXPECT_EQ(read->GetBlobAllocator().GetFirstBlock(), read->GetBlobAllocator().GetLastBlock());
    // 0.7 lies between the keys at 0.4 and 1.0, so this tests the segment data that was read back
    // and not just a key's value.
    EXPECT_NEAR(SampleAll(*read->GetMuscleClipConstant()->m_Clip, 0.7f)[0], bob.curve.Evaluate(0.7f), 1e-4f);
}

TEST_F(ClipCompilerTest, TheCharactersSheetAndClips)
{
    const CharacterClipObjects character;
    ASSERT_TRUE(character.IsValid());
    EXPECT_EQ(character.GetSheet()->GetDataWidth(), CharacterClipObjects::kFrameCount * 32);
    EXPECT_EQ(character.GetSheet()->GetDataHeight(), 32);
    ASSERT_EQ(character.GetSprites().size(), size_t(CharacterClipObjects::kFrameCount));
    const auto& plans = CharacterClipObjects::Plans();
    // The loop uses one index for both plans and clips, so unequal lengths must stop the test
    // here.
    ASSERT_EQ(character.GetClips().size(), plans.size());
    for (size_t i = 0; i < plans.size(); ++i)
    {
        AnimationClip& clip = *character.GetClips()[i];
        SCOPED_TRACE(clip.GetName());
        EXPECT_EQ(clip.IsLooping(), plans[i].loop);
        EXPECT_EQ(clip.GetSampleRate(), 12.0f);
        const gaitrix::Clip& compiled = *clip.GetMuscleClipConstant()->m_Clip;
        // A clip of a single frame never changes its sprite and so compiles to a constant; two or
        // more frames give one streamed curve.
        EXPECT_EQ(compiled.m_StreamedClip.curveCount, plans[i].frames.size() > 1 ? 1u : 0u);
        const AnimationClipBindingConstant& bindings = clip.GetBindingConstant();
        ASSERT_EQ(bindings.genericBindings.size(), 1u);
        EXPECT_EQ(bindings.genericBindings[0].isPPtrCurve, 1);
        EXPECT_EQ(bindings.genericBindings[0].classID, SpriteRenderer::kClassID);
        for (size_t k = 0; k < plans[i].frames.size(); ++k)
        {
            // Frame k starts at k/12 s. The extra 0.01 s keeps rounding from landing on the frame
            // before, and stays well inside the 0.083 s a frame lasts: k = 1 samples at about
            // 0.093, before frame 2 at 0.167.
            const float index = SampleAll(compiled, float(k) / 12.0f + 0.01f)[0];
            ASSERT_LT(size_t(index), bindings.pptrCurveMapping.size());
            // The sampled number is an index into the mapping, not a sprite number. Comparing the
            // objects at the end of both lookups leaves the compiler free to order the mapping as
            // it likes.
            EXPECT_EQ(bindings.pptrCurveMapping[size_t(index)].GetInstanceID(),
                      character.GetSprites()[size_t(plans[i].frames[k])]->GetInstanceID());
        }
        // The range includes the last frame's full duration: four frames end at 4/12 s, not at
        // 3/12 s where the fourth one starts.
        EXPECT_FLOAT_EQ(clip.GetRange().second, float(plans[i].frames.size()) / 12.0f);
        EXPECT_EQ(clip.GetEvents().size(), i == 1 ? 1u : 0u);
    }
    // At 12 frames a second, 0.25 s is the start of the frame with index 3.
    EXPECT_EQ(character.GetClips()[1]->GetEvents()[0].time, 0.25f);
}
