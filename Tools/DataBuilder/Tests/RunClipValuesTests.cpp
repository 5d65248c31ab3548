// The character's run clip through the clip-value copy: at every key its sprite curve becomes the instance ID
// of the sprite that key shows, in the int value the sprite renderer's binding reads.
#include <vector>

#include "Runtime/Animation/Core/Clip/AnimationClipTransfer.h"
#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"
#include "Runtime/Animation/Gaitrix/Values/ClipValues.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"

using namespace LoadingTests;

namespace
{
using RunClipValuesTest = LoadingFixture;
} // namespace

// Builds by hand a value array with a single int entry, samples the compiled run clip at the time
// of each key, and copies the samples into that array. The copy turns the sampled sprite index
// into an instance ID through the clip's object mapping, so the int read back must equal the ID of
// the sprite the plan names for that key.
TEST_F(RunClipValuesTest, TheSpriteCurveSelectsTheSpriteOfEveryKey)
{
    const CharacterClipObjects character;
    ASSERT_TRUE(character.IsValid());
    AnimationClip& run = *character.GetClips()[1];
    ASSERT_STREQ(run.GetName(), "run");
    const gaitrix::Clip& compiled = *run.GetMuscleClipConstant()->m_Clip;
    const AnimationClipBindingConstant& bindings = run.GetBindingConstant();

    gaitrix::memory::ChainedAllocator chain(1 << 14);
    auto* constant = new (chain.Allocate(sizeof(gaitrix::ValueArrayConstant), 8)) gaitrix::ValueArrayConstant();
    // The array works on the constant's own pointer and count, with storage from the chain, so the
    // one entry has to be sized and filled before the value arrays and the mask are created from
    // the constant.
    gaitrix::OffsetPtrArray<gaitrix::ValueConstant> entries(constant->m_ValueArray, constant->m_Count, &chain);
    entries.Resize(1);
    entries[0] = {bindings.genericBindings[0].attribute, 0, gaitrix::kIntType, 0};
    gaitrix::ValueArray* defaults = gaitrix::CreateValueArray(constant, chain);
    gaitrix::ValueArray* values = gaitrix::CreateValueArray(constant, chain);
    gaitrix::ValueArrayMask* mask = gaitrix::CreateValueArrayMask(constant, chain);
    // Index 0 sends the curve to the int slot read back below. The table holds only pointers to
    // this variable and to the clip's mapping, so both must outlive the loop.
    int16_t intIndex = 0;
    gaitrix::ClipValueIndexTable table;
    table.intIndices = &intIndex;
    table.objectTable = bindings.pptrCurveMapping.data();
    table.objectCount = uint32_t(bindings.pptrCurveMapping.size());

    gaitrix::ClipCurveCache* cache = gaitrix::CreateClipCurveCache(compiled, gaitrix::ClipCurveCount(compiled), chain);
    gaitrix::ClipSampleBuffer* buffer = gaitrix::CreateClipSampleBuffer(compiled, chain);
    const std::vector<int>& frames = CharacterClipObjects::Plans()[1].frames;
    ASSERT_EQ(frames.size(), 4u);
    for (size_t k = 0; k < frames.size(); ++k)
    {
        SCOPED_TRACE(k);
        // Key k lies at k divided by the frame rate; the expected sprite is looked up through
        // frames[k], since a key's position is not its sprite's number.
        gaitrix::SampleClipCurves(compiled, float(k) / CharacterClipObjects::kFramesPerSecond, *cache, *buffer);
        gaitrix::CopyClipValues(*defaults, *buffer, table, sizeof(bindings.pptrCurveMapping[0]), *values, *mask, 1);
        EXPECT_EQ(int32_t(values->m_IntValues[0]), int32_t(character.GetSprites()[size_t(frames[k])]->GetInstanceID()));
        EXPECT_EQ(mask->m_IntValues[0], 1);
    }
}
