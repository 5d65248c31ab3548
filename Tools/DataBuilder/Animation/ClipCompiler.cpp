#include "Tools/DataBuilder/Animation/ClipCompiler.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Animation/Core/CurveBindings/AnimationBindingCache.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Gaitrix/CurveSlots/MuscleCurveSlots.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace clipcompiler
{
/// One compiled curve: its keys as cubic segments in seconds after each key's time.
struct Segment
{
    float time;
    float c0, c1, c2, c3;
};
struct CompiledCurve
{
    GenericBinding binding;
    std::vector<Segment> segments;
    bool constant = true;
    /// The root-curve slot of a curve of the root transform's position or rotation, else -1.
    int32_t rootSlot = -1;
};

/// A curve of the clip's own root transform (path "") is one of its root curves: its position x, y, z and its
/// rotation x, y, z, w fill the seven root slots.
int32_t RootSlotOf(const FloatCurve& curve)
{
    if (!curve.path.empty() || curve.classID != Quarn::Transform::kClassID)
        return -1;
    static const char* const kAttributes[7] = {"m_LocalPosition.x", "m_LocalPosition.y", "m_LocalPosition.z",
                                               "m_LocalRotation.x", "m_LocalRotation.y", "m_LocalRotation.z",
                                               "m_LocalRotation.w"};
    for (int32_t i = 0; i < 7; ++i)
        if (curve.attribute == kAttributes[i])
            return gaitrix::kRootSlot + i;
    return -1;
}

uint32_t NameCRC(const std::string& text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text.data(), text.size()));
}

/// The binding of a curve: the engine's binding cache names custom properties (a sprite renderer's sprite) by
/// their binding's number; without the cache the path and attribute are only hashed.
GenericBinding CurveBinding(const std::string& path, const std::string& attribute, int32_t classID,
                            const PPtr<Object>& script, bool isPPtrCurve)
{
    if (const AnimationBindingCache* cache = GetAnimationBindingCache())
        return cache->GenerateBinding(path.c_str(), attribute.c_str(), classID, script.GetInstanceID(), isPPtrCurve);
    GenericBinding binding;
    binding.path = NameCRC(path);
    binding.attribute = NameCRC(attribute);
    binding.classID = uint16_t(classID);
    binding.script = script;
    binding.isPPtrCurve = isPPtrCurve ? 1 : 0;
    return binding;
}

/// The Hermite segments of a float curve: each key's cubic up to the next key, the last key held.
std::vector<Segment> FloatSegments(const AnimationCurve& curve)
{
    std::vector<Segment> segments;
    const auto& keys = curve.GetKeys();
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const Keyframe& a = keys[i];
        if (i + 1 == keys.size())
        {
            segments.push_back({a.time, 0, 0, 0, a.value});
            break;
        }
        const Keyframe& b = keys[i + 1];
        const float dt = b.time - a.time;
        if (!(dt > 0.0f))
        {
            segments.push_back({a.time, 0, 0, 0, a.value});
            continue;
        }
        const float m0 = a.outSlope * dt, m1 = b.inSlope * dt;
        const float cubic = 2 * a.value - 2 * b.value + m0 + m1;
        const float square = -3 * a.value + 3 * b.value - 2 * m0 - m1;
        segments.push_back({a.time, cubic / (dt * dt * dt), square / (dt * dt), a.outSlope, a.value});
    }
    return segments;
}

bool IsConstant(const std::vector<Segment>& segments)
{
    for (const Segment& s : segments)
        if (s.c0 != 0 || s.c1 != 0 || s.c2 != 0 || s.c3 != segments.front().c3)
            return false;
    return true;
}

template <class T> T* NewRecord(gaitrix::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(T), alignof(T) > 8 ? alignof(T) : 8);
    return memory == nullptr ? nullptr : new (memory) T();
}

template <class T>
bool FillArray(gaitrix::memory::Allocator& allocator, uint32_t& count, gaitrix::OffsetPtr<T>& data,
               const std::vector<T>& values)
{
    gaitrix::OffsetPtrArray<T> array(data, count, &allocator);
    if (!array.Resize(uint32_t(values.size())))
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        array[i] = values[i];
    return true;
}
} // namespace clipcompiler

bool CompileClip(AnimationClip& clip, const ClipCompileSettings& settings)
{
    using namespace clipcompiler;
    std::vector<CompiledCurve> curves;
    std::vector<PPtr<Object>> objects;
    for (const FloatCurve& curve : clip.GetFloatCurves())
    {
        if (curve.curve.GetKeyCount() == 0)
        {
            ErrorString(std::string("Clip compiler: the curve ") + curve.attribute + " of " + clip.GetName() + " has no keys");
            return false;
        }
        CompiledCurve compiled;
        compiled.binding = CurveBinding(curve.path, curve.attribute, curve.classID, curve.script, false);
        compiled.segments = FloatSegments(curve.curve);
        compiled.constant = IsConstant(compiled.segments);
        compiled.rootSlot = RootSlotOf(curve);
        curves.push_back(compiled);
    }
    for (const PPtrCurve& curve : clip.GetPPtrCurves())
    {
        if (curve.curve.empty())
        {
            ErrorString(std::string("Clip compiler: the curve ") + curve.attribute + " of " + clip.GetName() + " has no keys");
            return false;
        }
        CompiledCurve compiled;
        compiled.binding = CurveBinding(curve.path, curve.attribute, curve.classID, curve.script, true);
        // The object list holds each object once; a key's value is its index there, held until the next key.
        for (const PPtrKeyframe& key : curve.curve)
        {
            auto found = std::find(objects.begin(), objects.end(), key.value);
            const size_t index = size_t(found - objects.begin());
            if (found == objects.end())
                objects.push_back(key.value);
            compiled.segments.push_back({key.time, 0, 0, 0, float(index)});
        }
        compiled.constant = IsConstant(compiled.segments);
        curves.push_back(compiled);
    }
    // Keyed curves first, in the order of the stream, then the constants; the bindings follow that order.
    std::stable_partition(curves.begin(), curves.end(), [](const CompiledCurve& c) { return !c.constant; });
    const uint32_t streamedCount =
        uint32_t(std::count_if(curves.begin(), curves.end(), [](const CompiledCurve& c) { return !c.constant; }));

    std::vector<uint32_t> words;
    std::vector<float> constants;
    for (size_t i = streamedCount; i < curves.size(); ++i)
        constants.push_back(curves[i].segments.front().c3);
    std::map<float, std::vector<std::pair<uint32_t, Segment>>> keysAt;
    for (uint32_t i = 0; i < streamedCount; ++i)
        for (const Segment& segment : curves[i].segments)
            keysAt[segment.time].push_back({i, segment});
    for (const auto& [time, keys] : keysAt)
    {
        words.push_back(std::bit_cast<uint32_t>(time));
        words.push_back(uint32_t(keys.size()));
        for (const auto& [curve, s] : keys)
            for (uint32_t word : {curve, std::bit_cast<uint32_t>(s.c0), std::bit_cast<uint32_t>(s.c1),
                                  std::bit_cast<uint32_t>(s.c2), std::bit_cast<uint32_t>(s.c3)})
                words.push_back(word);
    }
    if (streamedCount != 0)
    {
        // The final frame lies beyond every time, so a sample never reads past the stream.
        words.push_back(std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity()));
        words.push_back(0);
    }

    clip.ReleaseMuscleClip();
    clip.InvalidateRange();
    gaitrix::memory::ChainedAllocator& blocks = clip.GetBlobAllocator();
    blocks.AddBlock(sizeof(gaitrix::ClipMuscleConstant) + sizeof(gaitrix::Clip) + sizeof(gaitrix::ValueArrayConstant) +
                    64 + words.size() * 4 + constants.size() * 4 + curves.size() * sizeof(gaitrix::ValueDelta));
    gaitrix::ClipMuscleConstant* muscle = clip.GetOrCreateMuscleClip();
    gaitrix::Clip* compiled = muscle == nullptr ? nullptr : NewRecord<gaitrix::Clip>(blocks);
    gaitrix::ValueArrayConstant* values = compiled == nullptr ? nullptr : NewRecord<gaitrix::ValueArrayConstant>(blocks);
    std::vector<gaitrix::ValueDelta> deltas;
    const std::pair<float, float> range = clip.GetRange();
    for (const CompiledCurve& curve : curves)
    {
        const Segment& first = curve.segments.front();
        const Segment& last = curve.segments.back();
        deltas.push_back({first.c3, last.c3});
    }
    if (values == nullptr || !FillArray(blocks, compiled->m_StreamedClip.dataCount, compiled->m_StreamedClip.data, words) ||
        !FillArray(blocks, compiled->m_ConstantClip.dataCount, compiled->m_ConstantClip.data, constants) ||
        !FillArray(blocks, muscle->m_ValueArrayDeltaCount, muscle->m_ValueArrayDelta, deltas))
    {
        ErrorString(std::string("Clip compiler: no memory for the compiled clip of ") + clip.GetName());
        return false;
    }
    compiled->m_StreamedClip.curveCount = streamedCount;
    compiled->m_Binding.Set(values);
    muscle->m_Clip.Set(compiled);
    muscle->m_StartTime = range.first;
    muscle->m_StopTime = range.second;
    muscle->m_LoopTime = settings.loop;
    for (size_t i = 0; i < curves.size(); ++i)
        if (curves[i].rootSlot >= 0)
            muscle->m_IndexArray[curves[i].rootSlot] = int32_t(i);

    // The stored size is what the records take in the clip's blocks, with room for the padding of each of the
    // six records and arrays in whatever order a read allocates them, so that a read reserves one block.
    const auto* block = blocks.GetFirstBlock();
    clip.SetMuscleClipSize(uint32_t(blocks.GetCursor() - block->dataStart) + 6 * 16);

    AnimationClipBindingConstant& bindings = clip.GetBindingConstant();
    bindings.genericBindings.clear();
    bindings.pptrCurveMapping.clear();
    for (const CompiledCurve& curve : curves)
        bindings.genericBindings.push_back(curve.binding);
    for (const PPtr<Object>& object : objects)
        bindings.pptrCurveMapping.push_back(object);
    return true;
}
