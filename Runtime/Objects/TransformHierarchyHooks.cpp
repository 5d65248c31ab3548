// Storage of the installed transform-hierarchy answers.
#include "Runtime/Objects/TransformHierarchyHooks.h"

namespace Quarn
{
namespace
{
const TransformHierarchyHooks* gHooks = nullptr;
} // namespace

void SetTransformHierarchyHooks(const TransformHierarchyHooks* hooks)
{
    gHooks = hooks;
}

const TransformHierarchyHooks* GetTransformHierarchyHooks()
{
    return gHooks;
}
} // namespace Quarn
