// Running one object's finalizer when the collector hands it back.
#pragma once

namespace tollan
{
struct Object;

/// Invokes the object's Finalize override; an exception it raises is reported as unhandled.
void RunFinalizer(Object* object);
} // namespace tollan
