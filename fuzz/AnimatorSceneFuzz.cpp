// The stored animator scene: arbitrary bytes loaded as a serialized file through the persistent manager (a
// scene of an animator with its controller, avatar and sprite renderer, as the seeds hold it), then 30 frames
// of the animators that loaded: each frame, parameter calls of every kind on the controllers' IDs and IDs
// from the input, state queries of the layers from the input, and speeds from the input's bits, then the
// graphs' time steps and the update and write passes. The loaded game objects first become a scene's (out of
// the file, the active roots activated). Everything the load made is destroyed again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Core/IAnimation.h"
#include "Runtime/Animation/Core/Module/GaitrixAnimation.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Meshes/Sprites/SpriteRendererAnimationBinding.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "fuzz/SerializedFileHarness.h"

namespace
{
uint8_t ByteAt(const uint8_t* data, size_t size, size_t index)
{
    return data[index % size];
}

uint32_t WordAt(const uint8_t* data, size_t size, size_t index)
{
    uint32_t word = 0;
    for (size_t i = 0; i < 4; ++i)
        word |= uint32_t(ByteAt(data, size, index + i)) << (8 * i);
    return word;
}

/// A parameter ID: one the animator's controller has, or one made of the input.
uint32_t ParameterID(Animator& animator, uint32_t word)
{
    auto* controller = dynamic_cast<AnimatorController*>(animator.GetRuntimeAnimatorController());
    const gaitrix::ControllerConstant* constant = controller != nullptr ? controller->GetControllerConstant() : nullptr;
    const gaitrix::ValueArrayConstant* values = constant != nullptr ? constant->m_Values.Get() : nullptr;
    if (values != nullptr && values->m_Count > 0 && word % 4 != 0)
        return values->m_ValueArray[(word >> 2) % values->m_Count].m_ID;
    return word;
}

void CallAnimator(Animator& animator, const uint8_t* data, size_t size, size_t at)
{
    const int32_t layers[] = {std::numeric_limits<int32_t>::min(), -1, 0, 1, std::numeric_limits<int32_t>::max()};
    const uint32_t word = WordAt(data, size, at);
    const uint32_t id = ParameterID(animator, word);
    float value;
    std::memcpy(&value, &word, sizeof value);
    float f = 0.0f;
    AnimatorStateInfo info;
    switch (ByteAt(data, size, at + 4) % 9)
    {
    case 0: animator.SetFloat(id, float(int32_t(word % 64) - 16) / 8.0f); break;
    case 1: animator.SetInteger(id, int32_t(word)); break;
    case 2: animator.SetBool(id, (word & 1) != 0); break;
    case 3: animator.SetTrigger(id); break;
    case 4: animator.ResetTrigger(id); break;
    case 5: animator.GetFloat(id, f); break;
    case 6: animator.GetAnimatorStateInfo(layers[word % 5], int32_t(word >> 8) % 3, info); break;
    case 7: animator.SetFloat(id, value); break;
    default: animator.SetSpeed(value); break;
    }
}

/// The frames of every animator the load made, found again by ID before each use.
void PlayLoadedAnimators(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    // The loaded game objects become a scene's: they leave the file, then each active root wakes with
    // everything below it.
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfClass(Quarn::GameObject::kClassID, found, false);
    PersistentManager& manager = GetPersistentManager();
    for (Object* object : found)
    {
        auto* go = static_cast<Quarn::GameObject*>(object);
        manager.DetachObjectFromFile(go->GetInstanceID(), false);
        for (const Quarn::ComponentPair& entry : go->GetComponentList())
            if (entry.component != nullptr)
                manager.DetachObjectFromFile(entry.component->GetInstanceID(), false);
    }
    for (Object* object : found)
    {
        auto* go = static_cast<Quarn::GameObject*>(object);
        const auto* transform = dynamic_cast<const Quarn::Transform*>(go->FindTransform());
        if (go->IsSelfActive() && !go->IsActive() && (transform == nullptr || transform->GetParent() == nullptr))
            go->Activate();
    }
    found.clear();
    Object::FindObjectsOfClass(Animator::kClassID, found, false);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (Object* object : found)
        ids.push_back(object->GetInstanceID());
    DirectorManager& director = GetDirectorManager();
    for (size_t frame = 0; frame < 30; ++frame)
    {
        for (size_t a = 0; a < ids.size(); ++a)
        {
            auto* animator = dynamic_cast<Animator*>(Object::FindInstanceIDInMap(ids[a]));
            if (animator == nullptr)
                continue;
            for (size_t call = 0; call < 3; ++call)
                CallAnimator(*animator, data, size, frame * 61 + a * 17 + call * 5);
            // Now and then a long step, which crosses several loops and transitions at once.
            const uint8_t step = ByteAt(data, size, frame * 7 + a);
            if (DirectorGraph* graph = animator->GetGraph())
                graph->AdvanceTime(step % 16 == 15 ? float(step) / 32.0f : 1.0f / 60.0f, 1.0f);
        }
        director.EvaluatePhase(kDirectorPhaseAnimation);
        director.EvaluatePhase(kDirectorPhaseAfterAnimation);
    }
}

void StartAnimatorSceneRuntime()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartSerializedFileHarness();
    if (GetIAnimation() == nullptr)
        InitializeAnimationModule();
    CreateSpriteRendererAnimationBinding();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartAnimatorSceneRuntime();
    LoadSerializedFileThroughManager(data, size, &PlayLoadedAnimators);
    // Graphs of destroyed animators leave the director's lists at its next phase.
    GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
    return 0;
}
