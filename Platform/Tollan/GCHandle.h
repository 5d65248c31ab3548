// GC handles: 32-bit numbers that keep a managed object alive from memory the collector does not scan.
// The collector never moves objects, so every handle is a pinned one.
#pragma once

#include <cstdint>

namespace tollan
{
struct Object;

/// A new handle for the object; 0 for null or when the handle table is full (logged). Any thread. The table
/// grows as handles are made, up to GetGCHandleCapacity live handles.
uint32_t NewGCHandle(Object* object);
/// The object of a live handle; null for 0 and for freed, stale or invalid handles. Takes no lock. A freed
/// handle never names a later object within any realistic run (freed slots wait in line and carry an 11-bit
/// generation).
Object* GetGCHandleTarget(uint32_t handle);
/// Frees a handle; 0 is ignored, a freed or invalid handle is logged and ignored.
void FreeGCHandle(uint32_t handle);
/// Number of live handles.
uint32_t GetGCHandleCount();
/// Most handles that can be live at once.
uint32_t GetGCHandleCapacity();
} // namespace tollan
