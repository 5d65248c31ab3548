// The transform benchmarks' hierarchies and scripting set-up: chains of transforms, each hung below the one
// before, and the object model with the scripting runtime in which only transforms have a managed class.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Tollan/Runtime.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Audio/Core/Scripting/AudioBindings.h"
#include "Runtime/Physics2D/Core/Scripting/Physics2DBindings.h"
#include "Runtime/Scripting/Bindings/CoreBindings.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"
#include "bench/ObjectBenchRuntime.h"

/// Hangs each transform below the previous one; false when a call was refused.
inline bool ChainTransforms(const std::vector<Quarn::Transform*>& nodes)
{
    for (size_t i = 1; i < nodes.size(); ++i)
        if (!nodes[i]->SetParent(nodes[i - 1], Quarn::kLocalPositionStays))
            return false;
    return true;
}

/// The deepest transform of a chain of `depth` game objects, each moved and scaled a little.
inline Quarn::Transform* MakeTransformChain(int64_t depth)
{
    std::vector<Quarn::Transform*> nodes;
    for (int64_t i = 0; i < depth; ++i)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Link", "Transform", nullptr);
        auto* transform = static_cast<Quarn::Transform*>(go->FindTransform());
        transform->SetLocalPosition(Vector3f{1.0f, 2.0f, 3.0f});
        transform->SetLocalScale(Vector3f{1.5f, 1.5f, 1.5f});
        nodes.push_back(transform);
    }
    ChainTransforms(nodes);
    return nodes.empty() ? nullptr : nodes.back();
}

/// A class source under which transforms have the class `TransformClass` returns and nothing else has one.
template <ScriptingClassPtr (*TransformClass)()>
const ScriptingClassSource* TransformOnlyClassSource()
{
    static const ScriptingClassSource s_Source{
        [](const char*, const char*) -> ScriptingClassPtr { return nullptr; },
        [](ClassIDType classID) -> ScriptingClassPtr {
            return classID == Quarn::Transform::kClassID ? TransformClass() : nullptr;
        },
        [](int32_t) -> ScriptingImagePtr { return nullptr; }};
    return &s_Source;
}

/// Starts, once per program, the object model and the scripting runtime with the core bindings, then
/// `registerImage` (the managed classes the program uses) and `classSource`.
inline void StartTransformBenchRuntime(void (*registerImage)(), const ScriptingClassSource* classSource)
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    StartObjectBenchRuntime();
    if (!tollan::IsRuntimeRunning())
        tollan::InitRuntime("TOLLAN Root Domain");
    RegisterCoreBindings();
    RegisterPhysics2DBindings();
    RegisterAudioBindings();
    registerImage();
    SetScriptingClassSource(classSource);
}
