/*
 * Turns names, binding flags and argument classes into metadata entries, and wraps methods as
 * managed objects and back. Managed calls enter through the member structs, whose `this` is the
 * managed object itself; they resolve it to a Class or Method, hand over to the free functions
 * further down and raise what goes wrong. The lookups there report a miss as null and leave the
 * choice of exception to their callers. Shared state is the class table, which
 * RegisterReflectionClasses must fill before method objects can be made, and the object cached on
 * each method.
 */
#include "Platform/Tollan/Reflection.h"

// The reflection members of the core library: System.Type's lookups by name and binding flags, its
// InvokeMember and MakeGenericType, Type.GetType, the MethodInfo and ConstructorInfo objects with their
// Invoke, and the delegate creation from a MethodInfo; over the queries of Reflection.h.
#include <strings.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/Internal/Heap.h"
#include "Platform/Tollan/Internal/Images.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/String.h"

namespace tollan
{
namespace
{
// Lets static methods of base classes through in Admits; without it a static method is found only
// on the class that was asked.
constexpr int32_t kBindingFlattenHierarchy = 0x40;

/// The reflection classes, made with the core library.
struct ReflectionClasses
{
    Class* memberInfo = nullptr;
    // Declares the field that holds the Method pointer, so GetMethodFromMethodObject tests against
    // this class and reads both subclasses at one offset.
    Class* methodBase = nullptr;
    Class* methodInfo = nullptr;
    Class* constructorInfo = nullptr;
    Class* bindingFlags = nullptr;
    Class* targetException = nullptr;
    Class* typeLoadException = nullptr;
};
// All null until RegisterReflectionClasses runs; GetMethodObject and GetMethodFromMethodObject
// test for that and return null.
ReflectionClasses gReflection;

// The flags must agree with both the method's kind (static or instance) and its access. With 0x18
// (static and public) a public static method passes on the class asked but fails on a base; 0x58,
// which adds the flatten bit, admits it there too.
bool Admits(const Method* method, int32_t flags, bool onBase)
{
    const bool isStatic = (method->flags & kMethodStatic) != 0;
    if ((flags & (isStatic ? kBindingStatic : kBindingInstance)) == 0)
        return false;
    if (isStatic && onBase && (flags & kBindingFlattenHierarchy) == 0)
        return false;
    // Access is a value under a mask, not a single bit, so it is compared whole; whatever is not
    // public counts as non-public.
    const uint32_t access = method->flags & kMethodAccessMask;
    if ((flags & (access == kMethodPublic ? kBindingPublic : kBindingNonPublic)) == 0)
        return false;
    // A base class's private methods are not its subclasses' members.
    return !(onBase && access == kMethodPrivate);
}

bool NameMatches(const std::string& own, const char* name, int32_t flags)
{
    return (flags & kBindingIgnoreCase) != 0 ? strcasecmp(own.c_str(), name) == 0 : own == name;
}

/// 0: the argument does not fit; 1: it fits; 2: its class is the parameter's own.
int ArgumentFit(const Type* parameter, const Class* argument)
{
    // A null argument has no class to compare. It scores 1, not 2, so a call with a null in it is
    // never an exact match and falls to the first fitting overload.
    if (argument == nullptr)
        return 1;
    const Class* klass = parameter->klass;
    if (argument == klass)
        return 2;
    // Value classes match by identity: an Int32 argument does not fit an Int64 parameter, as
    // nothing is widened here.
    if (klass->valueType)
        return 0;
    return IsClassSubclassOf(argument, klass, true) ? 1 : 0;
}

// The message goes in as an argument of "%s", not as the format, because it can contain names
// given by callers and a percent sign in one would be read as a directive.
Object* Fail(Object** exception, Class* klass, const std::string& message)
{
    return FailInto(exception, NewCoreException(klass, "%s", message.c_str()));
}

std::string FullClassName(const Class* klass)
{
    // The text has to be given back with FreeText, so it is copied into a string first. A null
    // name becomes an empty string.
    char* name = GetTypeName(GetClassType(klass));
    std::string text = name != nullptr ? name : "";
    FreeText(name);
    return text;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

/// The class of a full name without ranks or assembly in one image.
Class* FindInImage(const Image* image, std::string_view fullName)
{
    // For "Ns.Outer+Inner" the plus is at 8, the outer path is "Ns.Outer", the namespace "Ns" and
    // the name "Inner". A name with neither plus nor dot is looked up whole in the empty
    // namespace.
    const size_t plus = fullName.rfind('+');
    const std::string_view outerPath = plus == std::string_view::npos ? fullName : fullName.substr(0, plus);
    const size_t dot = outerPath.rfind('.');
    const std::string nameSpace = dot == std::string_view::npos ? "" : std::string(outerPath.substr(0, dot));
    const std::string name(plus == std::string_view::npos ? fullName.substr(dot == std::string_view::npos ? 0 : dot + 1)
                                                          : fullName.substr(plus + 1));
    Class* klass = FindClass(image, nameSpace.c_str(), name.c_str());
    // The lookup knows only namespace and short name, so the outer class is lost; comparing full
    // names rejects an Inner nested in some other class.
    if (klass == nullptr || FullClassName(klass) != fullName)
        return nullptr;
    return klass;
}

bool AssemblyNamed(const Image* image, std::string_view assembly)
{
    // The lengths are compared because strncasecmp alone would accept a longer image name that
    // merely starts with `assembly`, which is a view with no terminator of its own.
    const std::string own = GetImageName(image);
    return own.size() == assembly.size() && strncasecmp(own.c_str(), assembly.data(), assembly.size()) == 0;
}

// Managed members. Each raises into its managed caller.
[[noreturn]] void Raise(Class* klass, const std::string& message)
{
    RaiseException(NewCoreException(klass, "%s", message.c_str()));
}

// Never returns null: an object that yields no class raises NullReferenceException, so callers use
// the result untested.
Class* ClassOfTypeObject(Object* typeObject)
{
    Class* klass = GetClassFromTypeObject(typeObject);
    if (klass == nullptr)
        Raise(GetCoreClasses().nullReferenceException, kNullReferenceMessage);
    return klass;
}

/// The classes of a System.Type[] (every element required).
std::vector<const Class*> ClassesOfTypes(Array* types, const char* parameter)
{
    if (types == nullptr)
        Raise(GetCoreClasses().argumentNullException, std::string("Value cannot be null.\nParameter name: ") + parameter);
    // Keeps the array's order, since methods and generic instances are matched by position. An
    // empty array gives a count of 0, which asks for no parameters, unlike -1, which accepts any.
    std::vector<const Class*> classes;
    for (int64_t i = 0; i < GetArrayLength(types); ++i)
    {
        Class* klass = GetClassFromTypeObject(*static_cast<Object**>(GetArrayElementAddress(types, i)));
        if (klass == nullptr)
            Raise(GetCoreClasses().argumentNullException, std::string("Value cannot be null.\nParameter name: ") + parameter);
        classes.push_back(klass);
    }
    return classes;
}

// A null name raises whatever `throwOnError` says; the flag only decides between an exception and
// null for a name that finds no class.
Object* TypeGetTypeChecked(String* name, bool throwOnError)
{
    if (name == nullptr)
        Raise(GetCoreClasses().argumentNullException, "Value cannot be null.\nParameter name: typeName");
    const std::string text = StringToUTF8(name);
    Class* klass = FindClassByTypeName(text.c_str());
    if (klass == nullptr && throwOnError)
        Raise(gReflection.typeLoadException, "Could not load type '" + text + "'.");
    return klass != nullptr ? GetTypeObject(GetClassType(klass)) : nullptr;
}

Object* TypeGetType(String* name)
{
    return TypeGetTypeChecked(name, false);
}

// Adds no fields to Object, so a managed System.Type object can serve as `this`. Keep it free of
// data members and virtual functions, which would change the layout.
struct TypeMembers : Object
{
    Object* GetMethod(String* name, int32_t flags)
    {
        if (name == nullptr)
            Raise(GetCoreClasses().argumentNullException, "Value cannot be null.\nParameter name: name");
        // The count of -1 leaves overloads undistinguished: the first admitted one on the nearest
        // class is returned. A miss passes through GetMethodObject as null and does not raise.
        return GetMethodObject(FindMethodByFlags(ClassOfTypeObject(this), StringToUTF8(name).c_str(), flags, nullptr, -1));
    }
    // The unnamed parameters hold the places of managed arguments that have no influence on the
    // lookup.
    Object* GetMethodTyped(String* name, int32_t flags, Object*, Array* types, Array*)
    {
        if (name == nullptr)
            Raise(GetCoreClasses().argumentNullException, "Value cannot be null.\nParameter name: name");
        Class* klass = ClassOfTypeObject(this);
        const std::vector<const Class*> classes = ClassesOfTypes(types, "types");
        // Only methods whose parameters take exactly these types match.
        Method* method = FindMethodByFlags(klass, StringToUTF8(name).c_str(), flags, classes.data(), int32_t(classes.size()));
        return GetMethodObject(method);
    }
    Object* GetConstructor(Array* types)
    {
        Class* klass = ClassOfTypeObject(this);
        const std::vector<const Class*> classes = ClassesOfTypes(types, "types");
        // kBindingDeclaredOnly matters here: without it a class with no fitting constructor would
        // yield its parent's ".ctor", and invoking that would create an object of the parent
        // class.
        return GetMethodObject(FindMethodByFlags(klass, ".ctor", kBindingInstance | kBindingPublic | kBindingDeclaredOnly,
                                                 classes.data(), int32_t(classes.size())));
    }
    Object* InvokeMember(String* name, int32_t flags, Object*, Object* target, Array* arguments, Array*, Object*, Array*)
    {
        if (name == nullptr)
            Raise(GetCoreClasses().argumentNullException, "Value cannot be null.\nParameter name: name");
        // Leaving out the exception parameter makes failures, and whatever the called method
        // raises, go on into the managed caller.
        return InvokeMemberByName(ClassOfTypeObject(this), StringToUTF8(name).c_str(), flags, target, arguments);
    }
    Object* MakeGenericType(Array* typeArguments)
    {
        Class* definition = ClassOfTypeObject(this);
        const std::vector<const Class*> classes = ClassesOfTypes(typeArguments, "typeArguments");
        if (!definition->genericDefinition)
            Raise(GetCoreClasses().invalidOperationException,
                  FullClassName(definition) + " is not a generic type definition.");
        // A wrong number of arguments also gives null, so it ends in the same message as an absent
        // instance, with the arguments listed as in "[System.Int32,System.String]".
        Class* instance = FindGenericInstance(definition, classes.data(), int32_t(classes.size()));
        if (instance == nullptr)
        {
            std::string arguments;
            for (const Class* klass : classes)
            {
                if (!arguments.empty())
                    arguments += ',';
                arguments += FullClassName(klass);
            }
            Raise(GetCoreClasses().notSupportedException,
                  "The image holds no instance of " + FullClassName(definition) + " over [" + arguments + "].");
        }
        return GetTypeObject(GetClassType(instance));
    }
    bool GetIsPrimitive()
    {
        const int32_t kind = ClassOfTypeObject(this)->type.kind;
        // The range test relies on the kinds from kTypeBoolean to kTypeDouble being consecutive,
        // with nothing but primitives between them; the two pointer-sized integers are tested
        // apart.
        return (kind >= kTypeBoolean && kind <= kTypeDouble) || kind == kTypeIntPtr || kind == kTypeUIntPtr;
    }
    bool GetIsValueType() { return ClassOfTypeObject(this)->valueType; }
    Object* GetBaseType()
    {
        Class* parent = ClassOfTypeObject(this)->parent;
        return parent != nullptr ? GetTypeObject(GetClassType(parent)) : nullptr;
    }
    bool IsAssignableFrom(Object* other)
    {
        // An argument that yields no class gives false. The test runs from `other` up to this
        // type, so a base accepts its subclass and not the reverse.
        Class* from = GetClassFromTypeObject(other);
        return from != nullptr && IsClassSubclassOf(from, ClassOfTypeObject(this), true);
    }
};

// The counterpart of ClassOfTypeObject for method objects: never null, as an object that stands
// for no method raises.
Method* MethodOfObject(Object* self)
{
    Method* method = GetMethodFromMethodObject(self);
    if (method == nullptr)
        Raise(GetCoreClasses().nullReferenceException, kNullReferenceMessage);
    return method;
}

Object* InvokeWithArray(const Method* method, Object* target, Array* arguments)
{
    Object* raised = nullptr;
    Object** values = arguments != nullptr ? static_cast<Object**>(GetArrayData(arguments)) : nullptr;
    Object* result = InvokeWithObjects(method, target, values, int32_t(GetArrayLength(arguments)), &raised);
    // The test is on `raised`, not on the result, since null is also an ordinary return value. The
    // exception goes on as it is, without a wrapper.
    if (raised != nullptr)
        RaiseException(raised);
    return result;
}

struct MethodMembers : Object
{
    Object* Invoke(Object* target, Array* arguments)
    {
        const Method* method = MethodOfObject(this);
        // Must come before the target test: a constructor is not static, so creating an object
        // with a null target would be refused there. The instance is made in ConstructWith and
        // `target` is not used.
        if (method->name == ".ctor")
            return ConstructWith(method, arguments);
        if ((method->flags & kMethodStatic) == 0 && target == nullptr)
            Raise(gReflection.targetException, "Non-static method requires a target.");
        return InvokeWithArray(method, target, arguments);
    }
    Object* InvokeConstructor(Array* arguments) { return ConstructWith(MethodOfObject(this), arguments); }
    String* GetName() { return NewString(MethodOfObject(this)->name.c_str()); }
    Object* GetDeclaringType() { return GetTypeObject(GetClassType(MethodOfObject(this)->klass)); }
    bool GetIsStatic() { return (MethodOfObject(this)->flags & kMethodStatic) != 0; }

    // The object has to exist before its constructor can run on it. The constructor's own result
    // is dropped and the instance returned; if the constructor raises, InvokeWithArray does not
    // come back and the half-built instance reaches no one.
    static Object* ConstructWith(const Method* constructor, Array* arguments)
    {
        Object* raised = nullptr;
        Object* instance = NewObject(constructor->klass, &raised);
        if (instance == nullptr)
            RaiseException(raised);
        InvokeWithArray(constructor, instance, arguments);
        return instance;
    }
};

Object* CreateDelegate(Object* delegateType, Object* target, Object* method)
{
    Class* klass = GetClassFromTypeObject(delegateType);
    const Method* implementation = GetMethodFromMethodObject(method);
    // When both are missing, the message names "type", the first of the two.
    if (klass == nullptr || implementation == nullptr)
        Raise(GetCoreClasses().argumentNullException,
              std::string("Value cannot be null.\nParameter name: ") + (klass == nullptr ? "type" : "method"));
    Object* raised = nullptr;
    Delegate* made = NewDelegate(klass, target, implementation, &raised);
    if (made == nullptr)
        RaiseException(raised);
    return made;
}

struct DelegateMembers : Delegate
{
    // Goes through the object cached on the method, so repeated reads give the same MethodInfo.
    Object* GetMethod() { return GetMethodObject(method); }
};
} // namespace

// Climbs from the class to its bases and stops at the first level with a fit, so a wider match on
// the derived class beats an exact one on a base. For a String argument, M(String) wins over
// M(Object) within one class whatever their order; but M(Object) on the derived class wins over
// M(String) on its base.
Method* FindMethodByFlags(const Class* klass, const char* name, int32_t flags, const Class* const* argumentClasses,
                          int32_t argumentCount)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    for (const Class* level = klass; level != nullptr; level = level->parent)
    {
        const bool onBase = level != klass;
        Method* fitting = nullptr;
        for (Method* method : level->methods)
        {
            // Generic method definitions are passed over, as their parameters are not concrete
            // types that an argument could be matched with.
            if (!NameMatches(method->name, name, flags) || !Admits(method, flags, onBase) || method->genericDefinition)
                continue;
            if (argumentCount < 0)
                return method;
            if (method->params.size() != size_t(argumentCount))
                continue;
            bool fits = true;
            bool exact = true;
            for (int32_t i = 0; i < argumentCount && fits; ++i)
            {
                // Without `argumentClasses` each argument is treated as null, so the parameter
                // count alone decides.
                const int fit = ArgumentFit(method->params[size_t(i)], argumentClasses != nullptr ? argumentClasses[i] : nullptr);
                fits = fit != 0;
                exact = exact && fit == 2;
            }
            if (fits && exact)
                return method;
            // Only the first fit is remembered, and the loop goes on because an exact match may
            // still follow on this level.
            if (fits && fitting == nullptr)
                fitting = method;
        }
        if (fitting != nullptr)
            return fitting;
        // Tested after the level has been searched, so the class itself is covered and only its
        // bases are left out.
        if ((flags & kBindingDeclaredOnly) != 0)
            break;
    }
    return nullptr;
}

Object* InvokeMemberByName(const Class* klass, const char* name, int32_t flags, Object* target, Array* arguments,
                           Object** exception)
{
    // Cleared at the start because a null result alone says nothing: the method may have returned
    // null. The caller tells failure by what is stored here.
    if (exception != nullptr)
        *exception = nullptr;
    const CoreClasses& core = GetCoreClasses();
    if (klass == nullptr || name == nullptr)
        return Fail(exception, core.argumentNullException, "Value cannot be null.");
    // For example, 0x118 (invoke, public, static) goes on, while 0x318, which adds
    // kBindingCreateInstance, is refused.
    if ((flags & kBindingInvokeMethod) == 0 || (flags & kBindingCreateInstance) != 0)
        return Fail(exception, core.notSupportedException, "Only methods are invoked by name.");
    const int64_t count = GetArrayLength(arguments);
    std::vector<const Class*> classes;
    // The overload is chosen by the classes of the objects actually passed, not by types declared
    // at the call.
    for (int64_t i = 0; i < count; ++i)
        classes.push_back(GetObjectClass(*static_cast<Object**>(GetArrayElementAddress(arguments, i))));
    const Method* method = FindMethodByFlags(klass, name, flags, classes.data(), int32_t(count));
    if (method == nullptr)
        return Fail(exception, core.missingMethodException, "Method '" + FullClassName(klass) + "." + name + "' not found.");
    if ((method->flags & kMethodStatic) == 0 && target == nullptr)
        return Fail(exception, gReflection.targetException, "Non-static method requires a target.");
    // With no arguments this one empty slot is handed over, so the callee gets a valid pointer and
    // GetArrayData is not called on an array that may be null.
    Object* values[1] = {nullptr};
    Object** pointers = count > 0 ? static_cast<Object**>(GetArrayData(arguments)) : values;
    return InvokeWithObjects(method, target, pointers, int32_t(count), exception);
}

// Cuts the name apart before any lookup. "Ns.Name[][,], Lib, Version=1" gives the assembly "Lib",
// the ranks 1 and 2 and the text "Ns.Name"; the class found is then wrapped in a rank 1 array, and
// that in a rank 2 array.
Class* FindClassByTypeName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    std::string_view text = name;
    std::string_view assembly;
    // The assembly follows the first comma outside brackets.
    size_t comma = std::string_view::npos;
    // In "X[,], Lib" the comma at 2 lies at depth 1 and is passed over; the one at 4, at depth 0,
    // splits the name.
    int32_t depth = 0;
    for (size_t i = 0; i < text.size() && comma == std::string_view::npos; ++i)
    {
        depth += text[i] == '[' ? 1 : text[i] == ']' ? -1 : 0;
        if (text[i] == ',' && depth == 0)
            comma = i;
    }
    if (comma != std::string_view::npos)
    {
        assembly = text.substr(comma + 1);
        // Only the part up to the next comma is kept, so a version or other field after it has no
        // effect on the match.
        assembly = Trim(assembly.substr(0, assembly.find(',')));
        text = text.substr(0, comma);
        // Without this, a name ending in a bare comma would look unqualified further down and be
        // searched for in all images.
        if (assembly.empty())
            return nullptr;
    }
    text = Trim(text);
    // Array ranks from the end: "[]" is rank 1, "[,]" rank 2; "X[][]" an array of arrays.
    std::vector<int32_t> ranks;
    while (!text.empty() && text.back() == ']')
    {
        const size_t open = text.rfind('[');
        if (open == std::string_view::npos)
            return nullptr;
        // The last character is ']' and `open` lies before it, so the length cannot drop below
        // zero. "[,]" leaves "," inside, which makes rank 2.
        const std::string_view inside = text.substr(open + 1, text.size() - open - 2);
        if (inside.find_first_not_of(',') != std::string_view::npos)
            return nullptr; // generic arguments are not understood
        // Suffixes come off from the right, so each goes in at the front; that restores the
        // written order, in which the arrays are built.
        ranks.insert(ranks.begin(), int32_t(inside.size()) + 1);
        text = text.substr(0, open);
    }
    // Stray brackets, pointer and reference marks and the arity mark of generic names are refused
    // here, before an image is searched.
    if (text.empty() || text.find_first_of("[]*&`") != std::string_view::npos)
        return nullptr;
    Class* klass = nullptr;
    if (!assembly.empty())
    {
        // The null test keeps the first match. A qualified name has no fallback: if its assembly
        // lacks the class, other images are not tried.
        for (Image* image : GetImages())
            if (klass == nullptr && AssemblyNamed(image, assembly))
                klass = FindInImage(image, text);
    }
    else
    {
        klass = FindInImage(GetCoreImage(), text);
        for (Image* image : GetImages())
            if (klass == nullptr)
                klass = FindInImage(image, text);
    }
    // A class that was not found stays null through the loop, so array suffixes need no separate
    // check.
    for (int32_t rank : ranks)
        klass = klass != nullptr ? GetArrayClass(klass, rank) : nullptr;
    return klass;
}

Class* FindGenericInstance(const Class* definition, const Class* const* arguments, int32_t count)
{
    if (definition == nullptr || !definition->genericDefinition || definition->image == nullptr || count < 0)
        return nullptr;
    // Searches the definition's own image alone, one class after another.
    for (const auto& owned : definition->image->classes)
    {
        Class* klass = owned.get();
        if (!klass->genericInstance || klass->genericDefinitionClass != definition ||
            klass->genericArguments.size() != size_t(count))
            continue;
        bool same = true;
        // Arguments are compared as pointers and by position, so an instance over A and B does not
        // answer for B and A.
        for (int32_t i = 0; i < count && same; ++i)
            same = klass->genericArguments[size_t(i)] == arguments[i];
        if (same)
            return klass;
    }
    return nullptr;
}

Object* GetMethodObject(const Method* method)
{
    if (method == nullptr || gReflection.methodInfo == nullptr)
        return nullptr;
    Method* mutableMethod = const_cast<Method*>(method);
    // This acquire pairs with the release in the exchange below: a thread that sees the pointer
    // also sees the class and method written into the object.
    Object* existing = mutableMethod->methodObject.load(std::memory_order_acquire);
    if (existing != nullptr)
        return existing;
    Class* klass = method->name == ".ctor" ? gReflection.constructorInfo : gReflection.methodInfo;
    // Method objects live as long as their methods: roots that are never collected.
    Object* object = static_cast<Object*>(heap::AllocateRoot(static_cast<size_t>(klass->instanceSize)));
    // Nothing has been cached at this point, so a later call tries the allocation again.
    if (object == nullptr)
        return nullptr;
    // Both writes must precede the exchange, which makes the object visible to other threads.
    object->klass = klass;
    *FieldAt<const Method*>(object, kObjectHeaderSize) = method;
    // Two threads may get this far for one method. The loser finds the winner's object in
    // `existing`, frees its own, which no one else has seen, and returns the winner's, so one
    // method keeps one object and references to it compare equal.
    if (!mutableMethod->methodObject.compare_exchange_strong(existing, object, std::memory_order_acq_rel))
    {
        heap::FreeRoot(object);
        return existing;
    }
    return object;
}

Method* GetMethodFromMethodObject(const Object* methodObject)
{
    // The class is checked before the read, because in an unrelated object the bytes at that
    // offset are not a Method pointer.
    if (methodObject == nullptr || gReflection.methodBase == nullptr ||
        !ClassHasParent(methodObject->klass, gReflection.methodBase))
        return nullptr;
    return *FieldAt<Method*>(const_cast<Object*>(methodObject), kObjectHeaderSize);
}

// The order counts: a parent must exist before the classes built on it, and the classes before the
// members that name them as parameters or results.
void RegisterReflectionClasses(Image* image)
{
    const CoreClasses& core = GetCoreClasses();
    ReflectionClasses& r = gReflection;
    r.memberInfo = ClassBuilder(image, "System.Reflection", "MemberInfo").Flags(kClassSerializable | kClassAbstract);
    // The field sits right after the object header, the offset at which GetMethodObject writes the
    // Method pointer and GetMethodFromMethodObject reads it; the three must change together.
    r.methodBase = ClassBuilder(image, "System.Reflection", "MethodBase")
                       .Parent(r.memberInfo)
                       .Flags(kClassSerializable | kClassAbstract)
                       .Field("_impl", core.intPtr, kObjectHeaderSize, kFieldPrivate);
    // Not abstract, unlike its parents, because GetMethodObject makes objects of this very class.
    r.methodInfo = ClassBuilder(image, "System.Reflection", "MethodInfo").Parent(r.methodBase).Flags(kClassSerializable);
    r.constructorInfo =
        ClassBuilder(image, "System.Reflection", "ConstructorInfo").Parent(r.methodBase).Flags(kClassSerializable);
    r.bindingFlags = ClassBuilder(image, "System.Reflection", "BindingFlags").Parent(core.enumClass).Flags(kClassSerializable);
    r.targetException = ClassBuilder(image, "System.Reflection", "TargetException")
                            .Parent(core.applicationException)
                            .Flags(kClassSerializable);
    r.typeLoadException =
        ClassBuilder(image, "System", "TypeLoadException").Parent(core.systemException).Flags(kClassSerializable);

    Class* type = core.type;
    Class* object = core.object;
    Class* types = GetArrayClass(type);
    Class* objects = GetArrayClass(object);
    Class* strings = GetArrayClass(core.string);
    Class* flags = r.bindingFlags;
    // The parameter lists must match the native functions in order and number. Members whose
    // native form returns Object* name their managed class in Returns, as the C++ type does not
    // tell it.
    MethodBuilder(type, "GetType").Invoker(&TypeGetType).Params({core.string}).Returns(type);
    MethodBuilder(type, "GetType").Invoker(&TypeGetTypeChecked).Params({core.string, core.boolean}).Returns(type);
    MethodBuilder(type, "GetMethod").Invoker(&TypeMembers::GetMethod).Params({core.string, flags}).Returns(r.methodInfo);
    MethodBuilder(type, "GetMethod")
        .Invoker(&TypeMembers::GetMethodTyped)
        .Params({core.string, flags, object, types, objects})
        .Returns(r.methodInfo);
    MethodBuilder(type, "GetConstructor").Invoker(&TypeMembers::GetConstructor).Params({types}).Returns(r.constructorInfo);
    MethodBuilder(type, "InvokeMember")
        .Invoker(&TypeMembers::InvokeMember)
        .Params({core.string, flags, object, object, objects, objects, object, strings})
        .Returns(object);
    MethodBuilder(type, "MakeGenericType").Invoker(&TypeMembers::MakeGenericType).Params({types}).Returns(type);
    MethodBuilder(type, "get_IsPrimitive").Invoker(&TypeMembers::GetIsPrimitive);
    MethodBuilder(type, "get_IsValueType").Invoker(&TypeMembers::GetIsValueType);
    MethodBuilder(type, "get_BaseType").Invoker(&TypeMembers::GetBaseType).Returns(type);
    MethodBuilder(type, "IsAssignableFrom").Invoker(&TypeMembers::IsAssignableFrom).Params({type});

    // Registered on the shared base, so they serve methods and constructors alike; constructors
    // get a further Invoke below that takes arguments only.
    MethodBuilder(r.methodBase, "Invoke").Invoker(&MethodMembers::Invoke).Params({object, objects}).Returns(object);
    MethodBuilder(r.methodBase, "get_Name").Invoker(&MethodMembers::GetName);
    MethodBuilder(r.methodBase, "get_DeclaringType").Invoker(&MethodMembers::GetDeclaringType).Returns(type);
    MethodBuilder(r.methodBase, "get_IsStatic").Invoker(&MethodMembers::GetIsStatic);
    MethodBuilder(r.constructorInfo, "Invoke").Invoker(&MethodMembers::InvokeConstructor).Params({objects}).Returns(object);

    MethodBuilder(core.delegate, "CreateDelegate")
        .Invoker(&CreateDelegate)
        .Params({type, object, r.methodInfo})
        .Returns(core.delegate);
    MethodBuilder(core.delegate, "get_Method").Invoker(&DelegateMembers::GetMethod).Returns(r.methodInfo);
}
} // namespace tollan
