// The clip check: loads the character's clips from level 0's shared assets and samples each compiled clip at
// its keys through the animation runtime, resolving the sampled object indices through the clip's object list;
// first it logs whether the animation module is published.
#include <cstdio>
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"
#include "Runtime/Animation/Core/Module/GaitrixAnimation.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"

namespace PlayerChecks
{
namespace
{
void LogClipLine(const std::string& text)
{
    QuarnEngine::Debug::Log(tollan::NewString(text.c_str()));
}

/// The sprites the compiled clip selects at each key of its object curve, named; empty on any mismatch.
std::string SampleAtKeys(AnimationClip& clip, bool& asStored)
{
    // Stays false on the early return, so a clip that cannot be sampled is never reported as
    // stored.
    asStored = false;
    const gaitrix::ClipMuscleConstant* muscle = clip.GetMuscleClipConstant();
    // Exactly one object curve is required, because the sampling below reads only curve 0 and
    // value 0.
    if (muscle == nullptr || muscle->m_Clip.IsNull() || clip.GetPPtrCurves().size() != 1)
        return "no compiled clip";
    const gaitrix::Clip& compiled = *muscle->m_Clip;
    // Cache and buffer come from this allocator and have to be given back to the same one.
    gaitrix::memory::GaitrixAllocator allocator(kMemAnimation);
    gaitrix::ClipCurveCache* cache = gaitrix::CreateClipCurveCache(compiled, gaitrix::ClipCurveCount(compiled), allocator);
    gaitrix::ClipSampleBuffer* buffer = gaitrix::CreateClipSampleBuffer(compiled, allocator);
    const AnimationClipBindingConstant& bindings = clip.GetBindingConstant();
    std::string names;
    asStored = cache != nullptr && buffer != nullptr && buffer->valueCount == 1;
    for (const PPtrKeyframe& key : clip.GetPPtrCurves()[0].curve)
    {
        // Guards the dereferences below when a creation failed, and stops after the first key that
        // does not match. Leaving by break still reaches the clean-up after the loop.
        if (!asStored)
            break;
        gaitrix::SampleClipCurves(compiled, key.time, *cache, *buffer);
        const float value = buffer->values[0];
        // The sampled float is an index into the clip's object list: 2.0 selects entry 2. A
        // negative value is replaced by the list's size, which the next line turns into instance
        // 0, as it does any index past the end.
        const size_t index = value >= 0.0f ? size_t(value) : bindings.pptrCurveMapping.size();
        const InstanceID sampled = index < bindings.pptrCurveMapping.size() ? bindings.pptrCurveMapping[index].GetInstanceID() : 0;
        // The sample has to be the very object the key stores, not just some valid entry.
        asStored = sampled != 0 && sampled == key.value.GetInstanceID();
        Object* sprite = PPtr<Object>(sampled);
        names += (names.empty() ? "" : ", ") + std::string(sprite != nullptr ? sprite->GetName() : "nothing");
    }
    gaitrix::DestroyClipSampleBuffer(buffer, allocator);
    gaitrix::DestroyClipCurveCache(cache, allocator);
    return names;
}
} // namespace

// A missing module or clip is only logged, and the remaining clips are still checked.
void ClipCheck::Start()
{
    LogClipLine(dynamic_cast<GaitrixAnimation*>(GetIAnimation()) != nullptr ? "clip check: animation module published"
                                                                             : "clip check: animation module not loaded");
    const auto& plans = CharacterClipObjects::Plans();
    // The index serves both the plan's name and the clip's path id, so the two must keep the same
    // order.
    for (size_t i = 0; i < plans.size(); ++i)
    {
        const InstanceID id = GetPersistentManager().PathAndLocalIDToInstanceID(
            "sharedassets0.assets", CharacterClipObjects::ClipPathID(i));
        AnimationClip* clip = PPtr<AnimationClip>(id);
        if (clip == nullptr)
        {
            LogClipLine(std::string("clip check: ") + plans[i].name + " not loaded");
            continue;
        }
        bool asStored = false;
        const std::string sampled = SampleAtKeys(*clip, asStored);
        char line[512];
        std::snprintf(line, sizeof(line), "clip check: %s %s at %g per second, samples %s %s", clip->GetName(),
                      clip->IsLooping() ? "loops" : "clamps", double(clip->GetSampleRate()), sampled.c_str(),
                      asStored ? "as stored" : "not as stored");
        // The text is copied out before the loop below writes the events into the same buffer.
        // Each piece is cut at the buffer's size, while the joined text can grow.
        std::string text = line;
        for (const AnimationEvent& event : clip->GetEvents())
        {
            std::snprintf(line, sizeof(line), ", event %s at %g", event.functionName.c_str(), double(event.time));
            text += line;
        }
        LogClipLine(text);
    }
}
} // namespace PlayerChecks
