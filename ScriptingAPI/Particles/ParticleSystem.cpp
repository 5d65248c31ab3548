// Playing and stopping a particle system with those below it: depth first through the transform's children,
// a child without a live particle system cutting off its subtree, until a callback answers true.
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Method.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace ParticleWalk
{
/// The cached callback of the static method `name`, made on first use.
IteratorDelegate* Cached(tollan::Ref<IteratorDelegate>& slot, const char* name)
{
    if (slot == nullptr)
        slot = static_cast<IteratorDelegate*>(tollan::NewDelegate(
            IteratorDelegate::ManagedClass(), nullptr,
            tollan::FindMethod(ParticleSystem::ManagedClass(), name, 1)));
    return slot.Get();
}
} // namespace ParticleWalk

void ParticleSystem::PlayWithChildren()
{
    Play(true);
}

void ParticleSystem::Play(bool withChildren)
{
    ForEachParticleSystem(withChildren, ParticleWalk::Cached(Statics()->s_PlayCallback, "PlayOne"));
}

void ParticleSystem::StopWithChildren()
{
    Stop(true);
}

void ParticleSystem::Stop(bool withChildren)
{
    ForEachParticleSystem(withChildren, ParticleWalk::Cached(Statics()->s_StopCallback, "StopOne"));
}

bool ParticleSystem::ForEachParticleSystem(bool recurse, tollan::Ref<IteratorDelegate> func)
{
    bool stopped = func->Call(this);
    if (recurse)
        stopped = ForEachParticleSystemInHierarchy(get_transform(), func) || stopped;
    return stopped;
}

bool ParticleSystem::ForEachParticleSystemInHierarchy(tollan::Ref<Transform> root, tollan::Ref<IteratorDelegate> func)
{
    ChildEnumerator* children = root->GetEnumerator().Get();
    while (children->MoveNext())
    {
        auto* child = static_cast<Transform*>(children->get_Current());
        ParticleSystem* system = (GetComponentOf<ParticleSystem>(child)).Get();
        if (!Object::op_Implicit(system))
            continue;
        if (func->Call(system))
            return true;
        ForEachParticleSystemInHierarchy(child, func);
    }
    return false;
}

bool ParticleSystem::PlayOne(tollan::Ref<ParticleSystem> ps)
{
    return Internal_Play(ps);
}

bool ParticleSystem::StopOne(tollan::Ref<ParticleSystem> ps)
{
    return Internal_Stop(ps);
}
} // namespace QuarnEngine
