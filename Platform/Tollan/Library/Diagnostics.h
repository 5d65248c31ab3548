// System.Diagnostics.StackTrace and StackFrame of the base library over the runtime's record of invoked
// methods, handing out the reflection classes' System.Reflection.MethodBase objects, and the name and
// namespace of System.Type.
#pragma once

#include <cstdint>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/String.h"

namespace tollan
{
class Class;
class Image;
class Method;

/// System.Reflection.MethodBase: the runtime method it stands for.
struct MethodBaseObject : Object
{
    const Method* _handle;

    static Class* ManagedClass();
    /// The method object of a method; null for null.
    static MethodBaseObject* Of(const Method* method);
    String* GetName();
    /// The System.Type of the declaring class.
    Object* GetDeclaringType();
};

/// System.Diagnostics.StackFrame: the method, and the file and line when they were asked for and known
/// (translated code keeps none, so the file is null and the line 0).
struct StackFrameObject : Object
{
    MethodBaseObject* _method;
    String* _fileName;
    int32_t _line;

    static Class* ManagedClass();
    MethodBaseObject* GetMethod() { return _method; }
    String* GetFileName() { return _fileName; }
    int32_t GetFileLineNumber() { return _line; }
};

/// System.Diagnostics.StackTrace: the calling thread's running methods when it was made, innermost first.
struct StackTraceObject : Object
{
    Array* _frames; ///< StackFrame[]

    static Class* ManagedClass();
    /// The running frames less the `skipFrames` innermost (a negative count raises
    /// System.ArgumentOutOfRangeException; more than there are leaves none).
    static StackTraceObject* New(int32_t skipFrames, bool needFileInfo);

    void Construct();
    void ConstructSkipping(int32_t skipFrames, bool needFileInfo);
    int32_t GetFrameCount() { return static_cast<int32_t>(GetArrayLength(_frames)); }
    /// The frame at the index; null out of range, as the base library gives.
    StackFrameObject* GetFrame(int32_t index);
};

/// Registers the classes in the core library image, after the reflection classes (MethodBase is theirs);
/// the slots get them before their methods are added.
void RegisterDiagnosticsClasses(Image* coreImage, Class** methodBase, Class** stackFrame, Class** stackTrace);
/// Adds get_Name, get_Namespace and get_FullName to System.Type.
void RegisterTypeNameMethods(Class* typeClass);
} // namespace tollan
