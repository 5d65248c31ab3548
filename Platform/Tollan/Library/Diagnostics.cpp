/*
 * Captures the calling thread's running methods as managed stack trace objects and answers name
 * queries on methods and types. A trace copies the runtime's call stack into a native vector,
 * drops the innermost entries asked for, and wraps each remaining method in a frame object. Both
 * constructors and New end in ConstructSkipping, so the checks and the capture are in one place.
 * Registration looks up the existing MethodBase class first, because the field of StackFrame is
 * typed with it.
 */
#include "Platform/Tollan/Library/Diagnostics.h"

#include <vector>

#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Reflection.h"
#include "Platform/Tollan/Type.h"

namespace tollan
{
namespace
{
[[noreturn]] void RaiseOutOfMemory()
{
    RaiseException(NewCoreException(GetCoreClasses().outOfMemoryException,
                                    "Insufficient memory to continue the execution of the program."));
}

// Creates an object of T's managed class and raises instead of returning null, so callers use the
// result without a check.
template <class T>
T* Allocate()
{
    auto* object = static_cast<T*>(NewObject(T::ManagedClass()));
    if (object == nullptr)
        RaiseOutOfMemory();
    return object;
}

/// System.Type's own members, on the type object.
struct TypeObject : Object
{
    String* GetName()
    {
        // The class can be null for a type object; the three name getters then give an empty
        // string, not null.
        Class* klass = GetClassFromTypeObject(this);
        return NewString(klass != nullptr ? GetClassName(klass) : "");
    }
    String* GetNamespace()
    {
        Class* klass = GetClassFromTypeObject(this);
        return NewString(klass != nullptr ? GetClassNamespace(klass) : "");
    }
    String* GetFullName()
    {
        Class* klass = GetClassFromTypeObject(this);
        if (klass == nullptr)
            return NewString("");
        // Joins namespace and name with a dot, as in System.Decimal; a class without a namespace
        // gets its bare name, with no leading dot.
        std::string name = GetClassNamespace(klass);
        if (!name.empty())
            name.push_back('.');
        name.append(GetClassName(klass));
        return NewString(name.c_str());
    }
};
} // namespace

Class* MethodBaseObject::ManagedClass()
{
    return GetCoreClasses().methodBase;
}

MethodBaseObject* MethodBaseObject::Of(const Method* method)
{
    // The reflection faces hand out one method object per method; a frame shares it.
    return static_cast<MethodBaseObject*>(GetMethodObject(method));
}

String* MethodBaseObject::GetName()
{
    return NewString(_handle != nullptr ? GetMethodName(_handle) : "");
}

Object* MethodBaseObject::GetDeclaringType()
{
    // Null when there is no method or the method has no class.
    Class* klass = _handle != nullptr ? GetMethodClass(_handle) : nullptr;
    return klass != nullptr ? GetTypeObject(GetClassType(klass)) : nullptr;
}

Class* StackFrameObject::ManagedClass()
{
    return GetCoreClasses().stackFrame;
}

Class* StackTraceObject::ManagedClass()
{
    return GetCoreClasses().stackTrace;
}

StackTraceObject* StackTraceObject::New(int32_t skipFrames, bool needFileInfo)
{
    auto* trace = Allocate<StackTraceObject>();
    trace->ConstructSkipping(skipFrames, needFileInfo);
    return trace;
}

void StackTraceObject::Construct()
{
    ConstructSkipping(0, false);
}

void StackTraceObject::ConstructSkipping(int32_t skipFrames, bool /*needFileInfo*/)
{
    // Checked before the cast to size_t below, which would turn a negative count into a huge one.
    if (skipFrames < 0)
        RaiseException(NewCoreException(GetCoreClasses().argumentOutOfRangeException,
                                        "Non-negative number required.\nParameter name: skipFrames"));
    // One slot more than the depth, so the buffer is never empty even with no running methods. The
    // vector is then cut to the count that GetCallStack returns.
    std::vector<const Method*> methods(size_t(GetCallDepth()) + 1);
    methods.resize(size_t(GetCallStack(methods.data(), static_cast<int32_t>(methods.size()))));
    // Capped at the number of methods, so skipping more than there are gives an empty array
    // instead of a negative count.
    const size_t skipped = std::min(methods.size(), size_t(skipFrames));
    const int64_t count = int64_t(methods.size() - skipped);
    Array* frames = NewArray(StackFrameObject::ManagedClass(), count);
    if (frames == nullptr)
        RaiseOutOfMemory();
    // The array is attached to the trace before the loop allocates the frames, so it and the
    // frames already stored can be reached from the trace during those allocations.
    _frames = frames;
    auto** slots = static_cast<StackFrameObject**>(GetArrayData(frames));
    for (int64_t i = 0; i < count; ++i)
    {
        StackFrameObject* frame = Allocate<StackFrameObject>();
        // With five methods and two skipped, three frames are made and slot 0 gets methods[2].
        // Only the method is set; the file name and line are left as the new object has them.
        frame->_method = MethodBaseObject::Of(methods[skipped + size_t(i)]);
        slots[i] = frame;
    }
}

StackFrameObject* StackTraceObject::GetFrame(int32_t index)
{
    // GetFrameCount reads the array, so a trace must have been constructed before its frames are
    // asked for.
    if (index < 0 || index >= GetFrameCount())
        return nullptr;
    return static_cast<StackFrameObject**>(GetArrayData(_frames))[index];
}

void RegisterDiagnosticsClasses(Image* coreImage, Class** methodBase, Class** stackFrame, Class** stackTrace)
{
    constexpr uint32_t kFlags = kClassPublic | kClassSerializable;
    // MethodBase is the reflection classes' own (registered before these), whose objects keep the method
    // in the same place as MethodBaseObject.
    *methodBase = FindClass(coreImage, "System.Reflection", "MethodBase");
    *stackFrame = ClassBuilder(coreImage, "System.Diagnostics", "StackFrame")
                      .Flags(kFlags)
                      .Layout<StackFrameObject>()
                      .Field("_method", &StackFrameObject::_method, *methodBase, kFieldPrivate)
                      .Field("_fileName", &StackFrameObject::_fileName, kFieldPrivate)
                      .Field("_line", &StackFrameObject::_line, kFieldPrivate);
    *stackTrace = ClassBuilder(coreImage, "System.Diagnostics", "StackTrace")
                      .Flags(kFlags)
                      .Layout<StackTraceObject>()
                      .Field("_frames", &StackTraceObject::_frames, GetArrayClass(*stackFrame), kFieldPrivate);

    MethodBuilder(*stackFrame, "GetMethod").Bind<&StackFrameObject::GetMethod>();
    MethodBuilder(*stackFrame, "GetFileName").Bind<&StackFrameObject::GetFileName>();
    MethodBuilder(*stackFrame, "GetFileLineNumber").Bind<&StackFrameObject::GetFileLineNumber>();
    MethodBuilder(*stackTrace, ".ctor").Bind<&StackTraceObject::Construct>();
    MethodBuilder(*stackTrace, ".ctor").Bind<&StackTraceObject::ConstructSkipping>();
    MethodBuilder(*stackTrace, "get_FrameCount").Bind<&StackTraceObject::GetFrameCount>();
    MethodBuilder(*stackTrace, "GetFrame").Bind<&StackTraceObject::GetFrame>();
}

void RegisterTypeNameMethods(Class* typeClass)
{
    // TypeObject adds no fields to Object, so its methods can run directly on the runtime's type
    // objects.
    MethodBuilder(typeClass, "get_Name").Invoker(&TypeObject::GetName);
    MethodBuilder(typeClass, "get_Namespace").Invoker(&TypeObject::GetNamespace);
    MethodBuilder(typeClass, "get_FullName").Invoker(&TypeObject::GetFullName);
}
} // namespace tollan
