// RenderingCommandBuffer: a named list of rendering commands that cameras and lights run at their events,
// shared by reference count. It records no command yet; what it holds is its name.
#pragma once

#include <string>

#include "Runtime/Core/Threads/ThreadSharedObject.h"

class RenderingCommandBuffer : public ThreadSharedObject
{
public:
    RenderingCommandBuffer() = default;
    /// A new buffer with `other`'s commands and its own count at 1.
    RenderingCommandBuffer(const RenderingCommandBuffer& other) : ThreadSharedObject(), name(other.name) {}

    std::string name;
};
