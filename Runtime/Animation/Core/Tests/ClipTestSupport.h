// Clip tests' helpers: every traversal of an AnimationClip over byte vectors, and a clip holding every kind of
// curve, a compiled clip with matching bindings, and events.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Core/Clip/AnimationClipTransfer.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/References/ReferenceRemapper.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace AnimationClipTests
{
// The writer is finished before the sink's bytes are taken. The finish check is a non-fatal
// expectation, so a failed write still returns what the sink holds and the test goes on to its own
// comparisons.
inline std::vector<uint8_t> WriteClip(AnimationClip& clip, TransferInstructionFlags flags = 0)
{
    TransferTests::VectorSink sink(256);
    StreamBinaryWriter writer(flags, kMemTempAlloc);
    writer.InitWrite(sink);
    clip.TransferWrite(writer);
    EXPECT_TRUE(writer.FinishWriting());
    return sink.Bytes();
}

// Gives the clip's bytes in the opposite byte order, for the readers that swap. It transfers the
// clip directly as "Base" instead of going through a clip entry point, so it sets up the blob
// allocator itself.
inline std::vector<uint8_t> WriteClipSwapped(AnimationClip& clip, TransferInstructionFlags flags = 0)
{
    TransferTests::RawLayoutWriter<true> writer(flags);
    // The scope has to outlive the Transfer call, because the compiled clip's blob is walked with
    // the allocator it names.
    gaitrix::BlobAllocatorScope blobScope(&writer, &clip.GetBlobAllocator());
    writer.Transfer(clip, "Base");
    return writer.bytes;
}

/// Reads with a streamed reader kind; returns whether the read failed.
template <class Reader>
bool ReadClip(const std::vector<uint8_t>& bytes, AnimationClip& clip, TransferInstructionFlags flags = 0)
{
    TransferTests::VectorSource source(bytes, 256);
    Reader reader(flags, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    // The branch is chosen at compile time, so a reader kind is compiled against its own entry
    // point alone and needs no support for the other one.
    if constexpr (Reader::kNeedsByteSwap)
        clip.TransferSwappedRead(reader);
    else
        clip.TransferRead(reader);
    // The failure state is asked for before End closes the reader. True means failure, so a test
    // of a good read expects false.
    const bool failed = reader.HasFailed();
    reader.End();
    return failed;
}

// The tree describes the layout under these flags. Options such as kSkipCompressedRotationCurves
// change which fields are written, so bytes that are read against the tree should come from a
// write with the same flags.
inline void BuildClipTree(TypeTree& tree, AnimationClip& clip, TransferInstructionFlags flags = 0)
{
    TypeTreeBuilder builder(tree, flags);
    clip.TransferTypeTree(builder);
}

// Reads bytes by the layout in `tree` instead of by the clip's current one, so a test can alter
// the tree or the bytes and see how the clip copes. `swap` has to match how the bytes were
// written: true for those of WriteClipSwapped, false for those of WriteClip. As in ReadClip, true
// means failure.
inline bool ReadClipTolerant(const TypeTree& tree, const std::vector<uint8_t>& bytes, bool swap, AnimationClip& clip,
                             TransferInstructionFlags extra = 0)
{
    TransferTests::VectorSource source(bytes, 256);
    // The swap option is merged with the extra flags once, and the same set goes to both the
    // constructor and Init, so the two agree on the byte order.
    const TransferInstructionFlags flags = (swap ? TransferInstructionFlags(kSwapEndianess) : 0u) | extra;
    TolerantBinaryReader reader(flags, kMemTempAlloc);
    reader.Init(tree.Root(), 0, bytes.size(), flags, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    clip.TransferTolerantRead(reader);
    const bool failed = reader.HasFailed();
    reader.End();
    return failed;
}

// Builds a value-initialised T in the allocator's memory, aligned to at least 8: a type of
// alignment 4 is placed at 8, one of alignment 16 at 16. The memory belongs to the allocator, so
// the record must not be deleted on its own.
template <class T> T* NewBlobRecord(gaitrix::memory::Allocator& allocator)
{
    return new (allocator.Allocate(sizeof(T), alignof(T) > 8 ? alignof(T) : 8)) T();
}

template <class T>
void SetBlobArray(gaitrix::memory::Allocator& allocator, uint32_t& count, gaitrix::OffsetPtr<T>& data,
                  const std::vector<T>& values)
{
    // The array wrapper works on the record's own `count` and `data`, so Resize fills in both
    // fields and nothing has to be copied back.
    gaitrix::OffsetPtrArray<T> array(data, count, &allocator);
    // A fatal assertion returns from this helper alone. The caller carries on, with the test
    // already marked as failed.
    ASSERT_TRUE(array.Resize(uint32_t(values.size())));
    for (size_t i = 0; i < values.size(); ++i)
        array[i] = values[i];
}

/// Gives `clip` a compiled clip of `constants` (as constant curves) with a stored size of 4096.
inline gaitrix::ClipMuscleConstant& GiveConstantMuscleClip(AnimationClip& clip, const std::vector<float>& constants)
{
    gaitrix::ClipMuscleConstant& muscle = *clip.GetOrCreateMuscleClip();
    // The compiled clip and its constants come from the clip's own blob allocator, so they share
    // the lifetime of the muscle record that points to them.
    gaitrix::Clip* compiled = NewBlobRecord<gaitrix::Clip>(clip.GetBlobAllocator());
    SetBlobArray(clip.GetBlobAllocator(), compiled->m_ConstantClip.dataCount, compiled->m_ConstantClip.data, constants);
    muscle.m_Clip.Set(compiled);
    // The size is a fixed number and is not measured from the blob, so it stays 4096 however many
    // constants are given.
    clip.SetMuscleClipSize(4096);
    return muscle;
}

// Fields other than the time and the function keep their defaults, so a test sets just the
// parameters it wants to follow.
inline AnimationEvent MakeEvent(float time, const char* function)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    return event;
}

/// Every kind of curve, a compiled clip of four constants bound as one position and one float, an object
/// list and two events.
inline void FillClip(AnimationClip& clip)
{
    clip.SetName("every kind");
    QuaternionCurve rotation;
    rotation.path = "Body/Arm";
    // The first key is the identity rotation with equal, non-zero in and out slopes, so slopes
    // lost on the way through a traversal show up.
    KeyframeTpl<Quaternionf> rotationKey(0.0f, Quaternionf{0, 0, 0, 1});
    rotationKey.inSlope = Quaternionf{0.5f, 0, 0, 0};
    rotationKey.outSlope = Quaternionf{0.5f, 0, 0, 0};
    rotation.curve.GetKeys().push_back(rotationKey);
    // The second value is also of unit length: 0.6 squared plus 0.8 squared is 0.36 + 0.64 = 1.
    rotation.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.5f, Quaternionf{0, 0.6f, 0, 0.8f}));
    clip.GetRotationCurves().push_back(rotation);
    Vector3Curve position;
    position.path = "Body";
    position.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.25f, Vector3f{1, 2, 3}));
    clip.GetPositionCurves().push_back(position);
    // Euler and scale reuse the position curve, so the three lists hold equal content under the
    // same path. A test that must tell them apart has to change one first.
    clip.GetEulerCurves().push_back(position);
    clip.GetScaleCurves().push_back(position);
    FloatCurve floatCurve;
    floatCurve.attribute = "m_Weight";
    floatCurve.path = "Body";
    floatCurve.classID = ClassIDOf("MonoBehaviour");
    floatCurve.script.SetInstanceID(31);
    floatCurve.curve.AddKey(Keyframe(0.0f, 1.0f));
    floatCurve.curve.AddKey(Keyframe(1.5f, -1.0f));
    clip.GetFloatCurves().push_back(floatCurve);
    PPtrCurve sprites;
    sprites.attribute = "m_Sprite";
    sprites.classID = ClassIDOf("SpriteRenderer");
    // Three keys at 0, 1/12 and 2/12 seconds, one per frame at the sample rate of 12 set below,
    // pointing at instance ids 41, 42 and 43.
    for (int32_t i = 0; i < 3; ++i)
        sprites.curve.push_back({float(i) / 12.0f, PPtr<Object>(InstanceID(41 + i))});
    clip.GetPPtrCurves().push_back(sprites);
    clip.SetSampleRate(12);
    clip.SetWrapMode(2);
    GiveConstantMuscleClip(clip, {1, 2, 3, 4});
    AnimationClipBindingConstant& bindings = clip.GetBindingConstant();
    GenericBinding move;
    move.path = 0x1234;
    move.attribute = kBindPosition;
    // The first binding is a transform position, which takes three of the four constants: 1, 2 and
    // 3.
    move.classID = kTransformBindingClassID;
    GenericBinding sprite;
    sprite.attribute = 0x5678;
    sprite.classID = uint16_t(ClassIDOf("SpriteRenderer"));
    // This flag marks the second binding as an object reference curve, in contrast to the position
    // above.
    sprite.isPPtrCurve = 1;
    sprite.script.SetInstanceID(32);
    bindings.genericBindings.push_back(move);
    bindings.genericBindings.push_back(sprite);
    // The mapping names instance id 41, the same object as the first sprite key, so that id is
    // reached by two routes in one clip.
    bindings.pptrCurveMapping.push_back(PPtr<Object>(InstanceID(41)));
    AnimationEvent step = MakeEvent(0.25f, "Step");
    step.data = "left";
    step.objectReferenceParameter.SetInstanceID(51);
    step.floatParameter = 0.5f;
    step.intParameter = -3;
    clip.GetEvents().push_back(step);
    // The second event leaves its parameters at their defaults, so a full and a sparse event are
    // written next to each other.
    clip.GetEvents().push_back(MakeEvent(0.75f, "Land"));
}

// Gives object-based clip tests a way to create clips through the object system instead of on the
// stack.
class ClipFixture : public ObjectTests::ObjectFixture
{
protected:
    static AnimationClip* NewClip()
    {
        // The cast is unchecked. It holds because the class id asked for is AnimationClip's own.
        return static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject,
                                                           kCreateObjectDefault));
    }
};
} // namespace AnimationClipTests
