// GC handles: 32-bit numbers that keep a managed object alive from memory the collector does not scan.
// The collector never moves objects, so every handle is a pinned one.
#pragma once

#include <cstdint>

namespace tollan
{
struct Object;

/// A new handle for the object; 0 for null or when the handle table is full (logged). Any thread.
uint32_t NewGCHandle(Object* object);
/// The object of a live handle; null for 0 and for freed, stale or invalid handles.
Object* GetGCHandleTarget(uint32_t handle);
/// Frees a handle; 0 is ignored, a freed or invalid handle is logged and ignored.
void FreeGCHandle(uint32_t handle);
/// Number of live handles.
uint32_t GetGCHandleCount();
} // namespace tollan
