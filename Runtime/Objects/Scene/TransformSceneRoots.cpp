// The scene-root link of transforms and storage of the scene manager's installed answers.
#include "Runtime/Objects/Scene/TransformSceneRoots.h"

namespace Quarn
{
namespace
{
const TransformSceneHooks* gSceneHooks = nullptr;
} // namespace

void TransformRootLink::InsertAtFront(TransformRootLink*& head)
{
    Unlink();
    next = head;
    if (head != nullptr)
        head->previousNext = &next;
    previousNext = &head;
    head = this;
}

void TransformRootLink::Unlink()
{
    if (previousNext != nullptr)
        *previousNext = next;
    if (next != nullptr)
        next->previousNext = previousNext;
    next = nullptr;
    previousNext = nullptr;
}

void SetTransformSceneHooks(const TransformSceneHooks* hooks)
{
    gSceneHooks = hooks;
}

const TransformSceneHooks* GetTransformSceneHooks()
{
    return gSceneHooks;
}
} // namespace Quarn
