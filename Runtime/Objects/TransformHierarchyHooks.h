// The game object's view of the transform hierarchy: the few questions activation, the active state and the
// consistency repair ask of a transform component. The transform code installs the answers.
#pragma once

#include <cstdint>

namespace Quarn
{
class Component;

struct TransformHierarchyHooks
{
    /// The parent transform, or null for a root.
    Component* (*getParent)(Component* transform);
    int32_t (*getChildCount)(Component* transform);
    /// The child transform at `index` (in child order).
    Component* (*getChild)(Component* transform, int32_t index);
    /// Merges transform `from` into `into` (hierarchy links, optionally the local values).
    void (*merge)(Component* from, Component* into, bool copyLocalValues);
};

/// Installs the answers; null removes them (every transform then counts as a root without children).
void SetTransformHierarchyHooks(const TransformHierarchyHooks* hooks);
const TransformHierarchyHooks* GetTransformHierarchyHooks();
} // namespace Quarn
