#include "Platform/Tollan/Invoke.h"

#include <cxxabi.h>

#include <new>
#include <string>

#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Internal/CallFrame.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/Internal/Heap.h"
#include "Platform/Tollan/Internal/Metadata.h"

namespace tollan
{
namespace
{
/// Objects given to the converting invoke must be of the parameter's class.
bool ArgumentFits(const Type* type, const Object* argument)
{
    if (argument == nullptr)
        return true;
    if (type->klass->valueType)
        return argument->klass == type->klass;
    return IsInstanceOf(argument, type->klass);
}
} // namespace

Object* Invoke(const Method* method, Object* target, void* const* arguments, Object** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (method == nullptr)
        return FailInto(exception, NewCoreException(GetCoreClasses().argumentNullException,
                                                "Value cannot be null.\nParameter name: method"));
    if (method->invoker == nullptr)
    {
        if (method->internalCall)
            return FailInto(exception, NewCoreException(GetCoreClasses().missingMethodException,
                                                    "The internal call %s is not registered.",
                                                    InternalCallName(method).c_str()));
        return FailInto(exception, NewCoreException(GetCoreClasses().missingMethodException,
                                                "Method '%s' has no implementation.", FormatMethod(method).c_str()));
    }
    // An instance method has a target, which only a sealed class makes; a static method's class is sealed and
    // initialised once its state says so.
    if ((method->flags & kMethodStatic) != 0 &&
        __atomic_load_n(&method->klass->initialized, __ATOMIC_ACQUIRE) != 2) [[unlikely]]
    {
        if (!IsSealed(method->klass))
            return FailInto(exception, NewCoreException(GetCoreClasses().invalidOperationException,
                                                        "The class of %s is not sealed.", FormatMethod(method).c_str()));
        Object* initError = nullptr;
        if (!TryInitializeClass(method->klass, &initError))
            return FailInto(exception, initError);
    }
    if ((method->flags & kMethodStatic) == 0)
    {
        if (target == nullptr)
            return FailInto(exception, NewCoreException(GetCoreClasses().nullReferenceException,
                                                    "%s", kNullReferenceMessage));
        if (target->klass != method->klass && !IsClassSubclassOf(target->klass, method->klass, true))
            return FailInto(exception, NewCoreException(GetCoreClasses().invalidCastException,
                                                    "An object of class %s cannot run %s.", target->klass->name.c_str(),
                                                    FormatMethod(method).c_str()));
    }
    if (arguments == nullptr && !method->params.empty())
        return FailInto(exception, NewCoreException(GetCoreClasses().targetParameterCountException,
                                                "Parameter count mismatch."));

    CallFrame frame(method);
    try
    {
        return method->invoker(method->callable, method, target, arguments);
    }
    catch (const ManagedException& raised)
    {
        if (exception == nullptr)
            throw;
        // The object is lost only when no GC handle could keep it; the call still failed.
        Object* object = raised.GetObject();
        *exception = object != nullptr ? object
                                       : NewCoreException(GetCoreClasses().exception, "an exception was raised and lost");
    }
    catch (abi::__forced_unwind&)
    {
        throw;
    }
    catch (const std::bad_alloc&)
    {
        return FailInto(exception, NewCoreException(GetCoreClasses().outOfMemoryException,
                                                "Insufficient memory to continue the execution of the program."));
    }
    catch (const std::exception& error)
    {
        return FailInto(exception, NewCoreException(GetCoreClasses().exception, "native exception: %s", error.what()));
    }
    catch (...)
    {
        return FailInto(exception, NewCoreException(GetCoreClasses().exception, "native exception of unknown type"));
    }
    return nullptr;
}

Object* InvokeWithObjects(const Method* method, Object* target, Object** arguments, int32_t count, Object** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    const CoreClasses& core = GetCoreClasses();
    if (method == nullptr)
        return FailInto(exception, NewCoreException(core.argumentNullException, "Value cannot be null.\nParameter name: method"));
    const size_t paramCount = method->params.size();
    if (count < 0 || static_cast<size_t>(count) != paramCount || (count > 0 && arguments == nullptr))
        return FailInto(exception, NewCoreException(core.targetParameterCountException, "Parameter count mismatch."));

    // Both arrays live on the stack (or in scanned managed memory), where the collector sees the boxes made here.
    constexpr int32_t kInline = 16;
    void* inlinePointers[kInline];
    Object* inlineBoxes[kInline] = {};
    void** pointers = inlinePointers;
    Object** boxes = inlineBoxes;
    if (count > kInline)
    {
        pointers = static_cast<void**>(heap::Allocate(sizeof(void*) * static_cast<size_t>(count) * 2, true));
        if (pointers == nullptr)
            return FailInto(exception, NewCoreException(core.outOfMemoryException,
                                                    "Insufficient memory to continue the execution of the program."));
        boxes = reinterpret_cast<Object**>(pointers + count);
    }

    for (int32_t i = 0; i < count; ++i)
    {
        const Type* type = method->params[static_cast<size_t>(i)];
        Object* argument = arguments[i];
        if (!ArgumentFits(type, argument))
        {
            char* expected = GetTypeName(type);
            std::string message = std::string("Object of type '") + argument->klass->nameSpace + "." +
                                  argument->klass->name + "' cannot be converted to type '" + (expected ? expected : "") + "'.";
            FreeText(expected);
            return FailInto(exception, NewCoreException(core.argumentException, "%s", message.c_str()));
        }
        if (type->klass->valueType)
        {
            Object* box = argument;
            if (box == nullptr)
            {
                box = NewObject(type->klass);
                if (box == nullptr)
                    return FailInto(exception, NewCoreException(core.outOfMemoryException,
                                                            "Insufficient memory to continue the execution of the program."));
                if (type->byRef)
                    arguments[i] = box;
            }
            boxes[i] = box;
            pointers[i] = Unbox(box);
        }
        else if (type->byRef)
            pointers[i] = &arguments[i];
        else
            pointers[i] = argument;
    }
    return Invoke(method, target, pointers, exception);
}
} // namespace tollan
