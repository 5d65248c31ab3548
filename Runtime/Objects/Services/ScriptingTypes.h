// Handles of the managed runtime as engine code passes them around: managed objects, classes, methods,
// fields, types, images, the domain and threads. Null means none; only the scripting layer looks inside them.
#pragma once

#include <cstdint>

namespace tollan
{
class Class;
class Domain;
class Field;
class Image;
class Method;
class Thread;
class Type;
struct Object;
struct String;
} // namespace tollan

/// A reference to a managed object; null for none. The collector finds references held on the stack, in
/// registers and in managed memory; one kept elsewhere (native heap, statics) needs a GC handle.
using ScriptingObjectPtr = tollan::Object*;
/// A managed string (also a managed object).
using ScriptingStringPtr = tollan::String*;
/// A managed array, passed as the object it is.
using ScriptingArrayPtr = ScriptingObjectPtr;
/// A managed exception object.
using ScriptingExceptionPtr = ScriptingObjectPtr;

using ScriptingClassPtr = tollan::Class*;
/// A method handle: the runtime method, null when a lookup found none.
using ScriptingMethodPtr = tollan::Method*;
using ScriptingFieldPtr = tollan::Field*;
using ScriptingTypePtr = const tollan::Type*;
using ScriptingImagePtr = tollan::Image*;
using ScriptingDomainPtr = tollan::Domain*;
using ScriptingThreadPtr = tollan::Thread*;

/// A 32-bit pinned GC handle: keeps its object alive (and in place) until freed; 0 for none.
using ScriptingGCHandle = uint32_t;
