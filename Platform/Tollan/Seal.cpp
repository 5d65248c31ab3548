// Sealing: the step that turns filled classes into usable ones. Classes are created first and filled
// second in any order; sealing then works out sizes and collector layouts, assigns virtual slots once per
// name and signature, builds the interface tables, binds internal calls and finds the static constructor.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Internal/Heap.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/InternalCalls.h"
#include "Platform/Tollan/Log.h"

namespace tollan
{
namespace
{
// The lock that all sealing runs under. It is recursive, so a thread that holds it can enter
// SealClass or SealImage again without blocking on itself.
std::recursive_mutex& SealMutex()
{
    // Allocated once and never deleted, so the lock stays usable while static objects are being
    // destroyed at exit.
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}

// The next free interface number. Numbers are handed out under the seal lock in the order
// interfaces are sealed, are never reused, and serve as indexes into each class's interface table.
int32_t gNextInterfaceId = 0;
/// Internal calls found unregistered since the current SealImage began (under the seal lock).
int32_t gUnregisteredCalls = 0;

// Rounds a non-negative value up to a multiple of the alignment, which must be above zero: 13 with
// alignment 8 gives (13 + 7) / 8 * 8 = 16, while 16 stays 16.
int32_t RoundUp(int32_t value, int32_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Parameter types are compared by pointer, so two methods match only when they share the same Type
// objects. The return type and the flags take no part.
bool SameSignature(const Method* a, const Method* b)
{
    return a->name == b->name && a->params == b->params;
}

// Relies on the kinds from kTypeBoolean to kTypeDouble being one unbroken run of primitives; a
// kind inserted between them counts as primitive here too.
bool IsPrimitiveKind(int32_t kind)
{
    return (kind >= kTypeBoolean && kind <= kTypeDouble) || kind == kTypeIntPtr || kind == kTypeUIntPtr;
}

// Declared ahead because SealDependencies and SealLocked call each other. The caller holds the
// seal lock.
bool SealLocked(Class* klass);

/// Seals what the class's layout depends on: its base, its interfaces and the value classes of its fields.
bool SealDependencies(Class* klass)
{
    // Each SealLocked call stands left of the &&, so it runs even after an earlier failure and one
    // pass logs the errors of all dependencies.
    bool good = true;
    if (klass->parent != nullptr)
        good = SealLocked(klass->parent) && good;
    for (Class* interfaceClass : klass->interfaces)
        good = SealLocked(interfaceClass) && good;
    for (const Field* field : klass->fields)
    {
        // A field holding a value needs the sealed size of its class, static fields included,
        // since AllocateStatics reads that size too. References have a fixed size, so classes may
        // refer to each other freely. The class's own type is passed over: a static field of it is
        // legal and would otherwise be reported as a cycle.
        Class* type = field->type->klass;
        if (type != klass && !IsReferenceType(field->type) && type->rank == 0 && !IsSealed(type))
            good = SealLocked(type) && good;
    }
    return good;
}

// Settles the alignment first and the size second, because the rounding at the end uses the
// alignment. The base and the value classes of the fields must be sealed by then, as their sizes
// are read here.
bool ComputeSize(Class* klass)
{
    const char* name = klass->name.c_str();
    if (!klass->valueType && klass->parent != nullptr && klass->instanceSizeSet &&
        klass->instanceSize < klass->parent->instanceSize)
    {
        LogError("%s: an instance size of %d is below the %d bytes of its base %s", name, klass->instanceSize,
                 klass->parent->instanceSize, klass->parent->name.c_str());
        return false;
    }
    // A value class is aligned as strictly as its strictest instance field. Static fields live in
    // a separate block and do not count.
    if (klass->valueType)
        for (const Field* field : klass->fields)
            if ((field->flags & kFieldStatic) == 0)
                klass->alignment = std::max(klass->alignment, TypeAlignment(field->type));
    // A C++ alignment can raise the result but is capped at 8, so a type declared with 16 counts
    // as 8.
    if (klass->cppAlignment > 0 && klass->valueType)
        klass->alignment = std::max(klass->alignment, std::min(klass->cppAlignment, 8));
    // A size given beforehand is kept, and so is that of an array class; only the alignment above
    // may still have changed.
    if (klass->instanceSizeSet || klass->rank != 0)
        return true;
    // A reference class continues where its base ends. A value class starts right after the header
    // whatever its base is.
    int32_t end = klass->valueType || klass->parent == nullptr ? kObjectHeaderSize : klass->parent->instanceSize;
    // The size follows the furthest field end, not the sum of the fields, so field order, gaps and
    // overlaps do not matter.
    for (const Field* field : klass->fields)
        if ((field->flags & kFieldStatic) == 0)
            end = std::max(end, field->offset + TypeStorageSize(field->type));
    if (klass->valueType)
    {
        // A value class without instance fields still takes one byte, so its value size is never
        // zero.
        if (end == kObjectHeaderSize)
            end += 1;
        // Only the part behind the header is rounded, since that part is what gets embedded in
        // other objects. Fields ending 12 bytes after the header with alignment 8 give a value of
        // 16 bytes.
        klass->instanceSize = kObjectHeaderSize + RoundUp(end - kObjectHeaderSize, klass->alignment);
    }
    else
        klass->instanceSize = RoundUp(end, 8);
    return true;
}

// Runs after ComputeSize because it compares against the final instance size. It carries on after
// a bad field, so each one is logged.
bool CheckFields(Class* klass)
{
    bool good = true;
    for (const Field* field : klass->fields)
    {
        // Offsets of static fields count from the static block, so the instance bounds do not
        // apply to them.
        if ((field->flags & kFieldStatic) != 0)
            continue;
        if (field->type->klass == klass && klass->valueType)
        {
            LogError("%s: the value class cannot hold itself in its field %s", klass->name.c_str(), field->name.c_str());
            good = false;
            continue;
        }
        const int32_t size = TypeStorageSize(field->type);
        const int32_t alignment = TypeAlignment(field->type);
        // A field must start behind the header, on a multiple of its alignment, and end inside the
        // instance. The last test matters for sizes given beforehand; a computed size already
        // reaches past the furthest field.
        if (field->offset < kObjectHeaderSize || field->offset % alignment != 0 ||
            field->offset + size > klass->instanceSize)
        {
            LogError("%s: the field %s cannot lie at offset %d (size %d, alignment %d, instance size %d)",
                     klass->name.c_str(), field->name.c_str(), field->offset, size, alignment, klass->instanceSize);
            good = false;
        }
    }
    return good;
}

/// Allocates the static data the static fields need (root memory the collector scans).
bool AllocateStatics(Class* klass)
{
    // Starts from the size already set, so a larger block asked for beforehand is not shrunk to
    // what the fields need.
    int32_t end = klass->staticSize;
    for (const Field* field : klass->fields)
        if ((field->flags & kFieldStatic) != 0)
            end = std::max(end, field->offset + TypeStorageSize(field->type));
    // Classes without static data get no block, and a block that is already there is kept.
    if (end == 0 || klass->staticData != nullptr)
        return true;
    klass->staticSize = RoundUp(end, 8);
    klass->staticData = heap::AllocateRoot(static_cast<size_t>(klass->staticSize));
    if (klass->staticData == nullptr)
    {
        LogError("%s: no memory for %d bytes of static data", klass->name.c_str(), klass->staticSize);
        return false;
    }
    return true;
}

/// True when every byte of the value lies in a field of a primitive kind (so none can hold a reference).
bool ValueFullyPrimitive(const Class* klass)
{
    // Keeps one flag per byte of the value without its header. Padding stays unflagged and makes
    // the answer false: a 4-byte integer at 0 and a double at 8 leave bytes 4 to 7 open, so such a
    // value gets scanned.
    const int32_t size = klass->instanceSize - kObjectHeaderSize;
    std::vector<bool> covered(static_cast<size_t>(std::max(size, 0)), false);
    for (const Field* field : klass->fields)
    {
        if ((field->flags & kFieldStatic) != 0)
            continue;
        const Type* type = field->type;
        const bool primitive = !type->byRef && (IsPrimitiveKind(type->kind) ||
                                                (type->kind == kTypeValueType && type->klass->isEnum));
        // A nested value class counts as primitive when its own layout is unscanned. That layout
        // is ready because SealDependencies sealed the field's class earlier.
        bool nestedPrimitive = type->kind == kTypeValueType && !type->klass->isEnum &&
                               !GetClassLayout(type->klass).scanned;
        if (!primitive && !nestedPrimitive)
            return false;
        const int32_t begin = field->offset - kObjectHeaderSize;
        // The bounds test is needed because sealing goes on after CheckFields has rejected a
        // field, so an offset may lie outside the value.
        for (int32_t i = 0; i < TypeStorageSize(type); ++i)
            if (begin + i >= 0 && begin + i < size)
                covered[static_cast<size_t>(begin + i)] = true;
    }
    return std::all_of(covered.begin(), covered.end(), [](bool b) { return b; });
}

// Works out what the collector and the allocator need to know: where references lie, whether
// instances can be made, whether their memory is scanned, and which finalizer runs.
void ComputeLayout(Class* klass)
{
    ClassLayout& layout = klass->layout;
    const CoreClasses& core = GetCoreClasses();
    if (klass->rank == 0 && klass != core.string)
    {
        // Offsets in a value class count from the first byte of the value, those in a reference
        // class from the start of the object. A value field at 24 of an object, with a reference 8
        // bytes into the value, is therefore recorded as 24 + 0 + 8 = 32.
        const int32_t base = klass->valueType ? -kObjectHeaderSize : 0;
        // Walks up the bases as well, so the list of a derived class is complete without
        // consulting its parents.
        for (const Class* c = klass; c != nullptr; c = c->parent)
            for (const Field* field : c->fields)
            {
                if ((field->flags & kFieldStatic) != 0)
                    continue;
                if (IsReferenceType(field->type))
                    layout.referenceOffsets.push_back(field->offset + base);
                else if (field->type->klass->valueType && field->type->klass != klass)
                    for (int32_t offset : GetClassLayout(field->type->klass).referenceOffsets)
                        layout.referenceOffsets.push_back(field->offset + base + offset);
            }
    }
    // Strings are left out because AllocateString sizes them by their length. SealLocked clears
    // the flag afterwards for classes that failed.
    layout.instantiable = !IsClassInterface(klass) && !IsClassAbstract(klass) && !klass->genericDefinition &&
                          klass != core.string && klass->rank == 0 && klass != core.voidClass;
    // Reference classes are always scanned: their C++ layouts may hold references the metadata does not name.
    // A value class is left unscanned only when it cannot hold one: a primitive or an enumeration, a C++ layout
    // too small or too loosely aligned for a pointer, or (without a C++ layout) metadata whose primitive fields
    // cover every byte.
    const int32_t valueSize = klass->instanceSize - kObjectHeaderSize;
    bool scanned = true;
    if (klass->valueType)
    {
        // Known references decide first; the later tests only rule on values where the metadata
        // names none. With 8-byte pointers, a 16-byte C++ value aligned to 4 is not scanned, while
        // the same value aligned to 8 is.
        if (!layout.referenceOffsets.empty())
            scanned = true;
        else if (IsPrimitiveKind(klass->type.kind) || klass->isEnum || klass == core.voidClass)
            scanned = false;
        else if (valueSize < static_cast<int32_t>(sizeof(void*)))
            scanned = false;
        else if (klass->cppAlignment > 0)
            scanned = klass->cppAlignment >= static_cast<int32_t>(alignof(void*));
        else
            scanned = !ValueFullyPrimitive(klass);
    }
    layout.scanned = scanned;
    // The most derived Finalize wins. The search stops before the root object class, so a class
    // that merely inherits the root's method gets no finalizer.
    for (const Class* c = klass; c != nullptr && c != core.object && layout.finalizer == nullptr; c = c->parent)
        for (const Method* method : c->methods)
            if (method->name == "Finalize" && method->params.empty() && (method->flags & kMethodStatic) == 0 &&
                method->invoker != nullptr)
            {
                layout.finalizer = method;
                break;
            }
}

// Starts from a copy of the base's table, so an inherited slot keeps its index and a slot number
// taken from the base also works on derived objects. The base must be sealed, and the entries of
// the methods must be bound, before this runs.
void BuildVirtualTable(Class* klass)
{
    std::vector<MethodSlot> table;
    if (klass->parent != nullptr)
        table = klass->parent->vtableStorage;
    if (!IsClassInterface(klass))
        for (Method* method : klass->methods)
        {
            if ((method->flags & kMethodStatic) != 0 || (method->flags & kMethodVirtual) == 0)
                continue;
            int32_t slot = -1;
            // An override takes the newest slot of its name and signature; a new-slot method starts its own.
            if ((method->flags & kMethodNewSlot) == 0)
                for (int32_t i = static_cast<int32_t>(table.size()) - 1; i >= 0 && slot < 0; --i)
                    if (SameSignature(table[static_cast<size_t>(i)].method, method))
                        slot = i;
            // Reached by new-slot methods and by virtual methods that match nothing inherited.
            // With four inherited slots, an override of slot 2 leaves the table at four, while a
            // new method is appended as slot 4.
            if (slot < 0)
            {
                slot = static_cast<int32_t>(table.size());
                table.push_back({});
            }
            table[static_cast<size_t>(slot)] = MethodSlot{method, method->entry};
            method->slot = slot;
        }
    klass->vtableStorage = std::move(table);
    // Points into vtableStorage, so that vector must not be resized once this is set.
    klass->vtable = klass->vtableStorage.data();
    klass->vtableSize = static_cast<int32_t>(klass->vtableStorage.size());
}

// Adds an interface and then its base interfaces, depth first. The search in the found list drops
// duplicates, such as a base reached by two paths, and also ends cycles.
void CollectInterfaces(Class* interfaceClass, std::vector<Class*>& found, int depth)
{
    if (depth > 64 || std::find(found.begin(), found.end(), interfaceClass) != found.end())
        return;
    found.push_back(interfaceClass);
    for (Class* base : interfaceClass->interfaces)
        CollectInterfaces(base, found, depth + 1);
}

void BuildInterfaceTables(Class* klass)
{
    if (IsClassInterface(klass))
    {
        // The number has to be assigned before the tables are sized, because an interface also
        // gets an entry for itself below.
        klass->interfaceId = gNextInterfaceId++;
        // Slots count the interface's own instance methods from 0 in declaration order. Base
        // interfaces keep their own numbering, since every interface has a table of its own.
        int32_t slot = 0;
        for (Method* method : klass->methods)
            if ((method->flags & kMethodStatic) == 0)
                method->slot = slot++;
    }
    std::vector<Class*> interfaces;
    // Interfaces of the bases are collected again, so this class gets fresh tables in which its
    // own methods can replace inherited implementations.
    for (Class* c = klass; c != nullptr; c = c->parent)
        for (Class* interfaceClass : c->interfaces)
            CollectInterfaces(interfaceClass, interfaces, 0);
    if (IsClassInterface(klass))
        CollectInterfaces(klass, interfaces, 0);
    // The outer table is indexed directly by interface number, so it reaches up to the highest
    // one. Interfaces 2 and 5 give six entries, with 0, 1, 3 and 4 left null.
    int32_t count = 0;
    for (const Class* interfaceClass : interfaces)
        count = std::max(count, interfaceClass->interfaceId + 1);
    klass->interfaceStorage.clear();
    // Reserved in full so that push_back never relocates the tables whose addresses are recorded
    // in the loop.
    klass->interfaceStorage.reserve(interfaces.size());
    klass->interfaceTableStorage.assign(static_cast<size_t>(count), nullptr);
    for (const Class* interfaceClass : interfaces)
    {
        // An interface without a number has no place in the table.
        if (interfaceClass->interfaceId < 0)
            continue;
        std::vector<MethodSlot> table;
        for (const Method* wanted : interfaceClass->methods)
        {
            if (wanted->slot < 0)
                continue;
            // Searches from this class upwards, so the most derived match wins. The method need
            // not be virtual. Without a match, and for an interface's own table, the slot holds
            // null for both method and entry.
            const Method* found = nullptr;
            if (!IsClassInterface(klass))
                for (const Class* c = klass; c != nullptr && found == nullptr; c = c->parent)
                    for (const Method* candidate : c->methods)
                        if ((candidate->flags & kMethodStatic) == 0 && SameSignature(candidate, wanted))
                        {
                            found = candidate;
                            break;
                        }
            if (static_cast<size_t>(wanted->slot) >= table.size())
                table.resize(static_cast<size_t>(wanted->slot) + 1, MethodSlot{nullptr, nullptr});
            table[static_cast<size_t>(wanted->slot)] = MethodSlot{found, found != nullptr ? found->entry : nullptr};
        }
        klass->interfaceStorage.push_back(std::move(table));
        klass->interfaceTableStorage[static_cast<size_t>(interfaceClass->interfaceId)] = klass->interfaceStorage.back().data();
    }
    klass->interfaceTables = klass->interfaceTableStorage.data();
    klass->interfaceTableCount = count;
}

// Connects internal-call methods to their registered C++ functions. It must run before the tables
// are built, because they copy each method's entry.
void BindInternalCalls(Class* klass)
{
    for (Method* method : klass->methods)
    {
        if (!method->internalCall)
            continue;
        const std::string name = InternalCallName(method);
        InternalCallFunction function = FindInternalCall(name.c_str());
        if (method->internalInvoker == nullptr)
        {
            // The builder refused its signature (logged then); it stays without implementation.
            method->invoker = nullptr;
            continue;
        }
        // The C++ call site reads its slot untested only after a test for null: a missing function leaves it
        // null, and the call raises.
        if (method->internalCallSlot != nullptr)
            *method->internalCallSlot = function;
        if (function == nullptr)
        {
            // One of the image's count (SealImage warns once); the name is a detail for the log file.
            ++gUnregisteredCalls;
            LogDetail("the internal call %s is not registered; calling %s raises System.MissingMethodException",
                      name.c_str(), FormatMethod(method).c_str());
            method->invoker = nullptr;
            method->entry = nullptr;
            continue;
        }
        // Copies the raw bytes of the function pointer, which avoids a cast to another pointer
        // type.
        std::memcpy(method->callable, &function, sizeof(function));
        method->invoker = method->internalInvoker;
        // Only instance methods get a direct entry; static ones never fill a virtual or interface
        // slot.
        method->entry = (method->flags & kMethodStatic) == 0 ? function : nullptr;
    }
}

// A class without a static constructor starts in state 2 when its base is absent or already at 2.
// Otherwise it starts at 0, even if only the base still has a constructor to run.
void FindStaticConstructor(Class* klass)
{
    for (const Method* method : klass->methods)
        if (method->name == ".cctor" && (method->flags & kMethodStatic) != 0 && method->params.empty())
            klass->staticConstructor = method;
    const bool baseReady = klass->parent == nullptr || klass->parent->initialized == 2;
    __atomic_store_n(&klass->initialized, klass->staticConstructor == nullptr && baseReady ? 2 : 0, __ATOMIC_RELEASE);
}

// Does the sealing with the lock already held. A class with errors still runs through all steps
// and ends up marked as sealed, but not instantiable, so its errors are not logged again on each
// use.
bool SealLocked(Class* klass)
{
    // Tested again under the lock, since another thread may have sealed the class after SealClass
    // looked.
    if (IsSealed(klass))
        return true;
    // The flag marks classes whose sealing is still under way further up the call stack. If A
    // derives from B and B from A, sealing A seals B, which arrives at A again and stops here
    // instead of recursing forever.
    if (klass->sealing)
    {
        LogError("%s.%s is part of a cycle of bases or value fields", klass->nameSpace.c_str(), klass->name.c_str());
        return false;
    }
    klass->sealing = true;
    // The order matters: sizes need the dependencies, and the field check needs the size.
    bool good = SealDependencies(klass);
    good = ComputeSize(klass) && good;
    good = CheckFields(klass) && good;
    good = AllocateStatics(klass) && good;
    // Array classes are exempt. The sealed flag is also ignored when the parent is the enumeration
    // base class, since enumerations derive from it.
    if (klass->parent != nullptr && klass->rank == 0 &&
        (klass->parent->valueType || IsClassInterface(klass->parent) ||
         ((klass->parent->flags & kClassSealed) != 0 && !klass->parent->isEnum && klass->parent != GetCoreClasses().enumClass)))
    {
        LogError("%s cannot derive from %s: value classes, sealed classes and interfaces have no subclasses",
                 klass->name.c_str(), klass->parent->name.c_str());
        good = false;
    }
    ComputeLayout(klass);
    // Has to follow ComputeLayout, which sets this flag without knowing about the errors.
    if (!good || klass->broken)
        klass->layout.instantiable = false;
    BindInternalCalls(klass);
    BuildVirtualTable(klass);
    BuildInterfaceTables(klass);
    FindStaticConstructor(klass);
    klass->sealing = false;
    // Stored last and with release order, so a thread that reads the flag with acquire order also
    // sees the finished sizes and tables.
    klass->sealed.store(true, std::memory_order_release);
    return good;
}
} // namespace

// A value class brings the alignment computed when it was sealed. Other types align to their size,
// limited to the range 1 to 8, so a 2-byte character aligns to 2.
int32_t TypeAlignment(const Type* type)
{
    if (type->kind == kTypeValueType || (type->kind == kTypeGenericInstance && type->klass->valueType))
        return type->klass->alignment;
    const int32_t size = TypeStorageSize(type);
    return size <= 0 ? 1 : std::min(size, 8);
}

// A class that is not sealed yet yields one shared empty layout, so callers never see a
// half-filled one. The reference stays valid, as that object is never freed.
const ClassLayout& GetClassLayout(const Class* klass)
{
    static const ClassLayout* empty = new ClassLayout;
    return IsSealed(klass) ? klass->layout : *empty;
}

namespace
{
/// The managed full name of a class as internal-call names write it: "Ns.Outer/Inner", arrays with "[]".
std::string ManagedFullName(const Class* klass)
{
    if (klass == nullptr)
        return "?";
    // Each extra dimension adds a comma: rank 2 over System.Int32 gives "System.Int32[,]". Arrays
    // of arrays are resolved by recursion on the element class.
    if (klass->rank > 0)
        return ManagedFullName(klass->elementClass) + "[" + std::string(static_cast<size_t>(klass->rank - 1), ',') + "]";
    std::string name;
    for (const Class* c = klass; c != nullptr; c = c->declaring)
    {
        // Only the outermost class contributes its namespace; nested classes are joined on with
        // "/", working from the inside out.
        std::string part = c->declaring == nullptr && !c->nameSpace.empty() ? c->nameSpace + "." + c->name : c->name;
        name = name.empty() ? part : part + "/" + name;
    }
    return name;
}
} // namespace

// Produces names such as "Ns.Outer/Inner::Get(System.Int32,System.String&)", without spaces and
// without the return type. Registered functions are looked up by this text, so a change in the
// format breaks their binding.
std::string BuildInternalCallName(const Method* method)
{
    if (method == nullptr)
        return std::string();
    std::string name = ManagedFullName(method->klass) + "::" + method->name + "(";
    for (size_t i = 0; i < method->params.size(); ++i)
    {
        const Type* type = method->params[i];
        if (i != 0)
            name += ',';
        name += ManagedFullName(type != nullptr ? type->klass : nullptr);
        if (type != nullptr && type->byRef)
            name += "&";
    }
    return name + ")";
}

// A name set on the method itself takes precedence over the one built from its signature.
std::string InternalCallName(const Method* method)
{
    return method != nullptr && !method->internalCallName.empty() ? method->internalCallName
                                                                   : BuildInternalCallName(method);
}

// Gives an empty string for methods that are not internal calls.
std::string GetMethodInternalCallName(const Method* method)
{
    return method != nullptr && method->internalCall ? InternalCallName(method) : std::string();
}

// Unlike GetMethodInternalCallName, this works for any method and ignores a name set on it.
std::string BuildMethodInternalCallName(const Method* method)
{
    return BuildInternalCallName(method);
}

// The first test needs no lock, which keeps repeated calls for a sealed class cheap.
bool SealClass(Class* klass)
{
    if (klass == nullptr)
        return false;
    if (IsSealed(klass))
        return true;
    std::lock_guard<std::recursive_mutex> lock(SealMutex());
    return SealLocked(klass);
}

bool IsClassSealed(const Class* klass)
{
    return klass != nullptr && IsSealed(klass);
}

bool SealImage(Image* image)
{
    if (image == nullptr)
        return false;
    std::lock_guard<std::recursive_mutex> lock(SealMutex());
    bool good = true;
    // The lock allows a nested SealImage on the same thread. Saving the outer count and restoring
    // it at the end keeps the two tallies apart.
    const int32_t outer = gUnregisteredCalls;
    gUnregisteredCalls = 0;
    // Sealing may add classes (array classes are not listed), so walk by index.
    for (size_t i = 0; i < image->classes.size(); ++i)
        good = SealLocked(image->classes[i].get()) && good;
    // The count includes classes of other images sealed here as dependencies. Classes sealed
    // earlier add nothing, so sealing an image a second time does not repeat the warning.
    if (gUnregisteredCalls > 0)
        LogWarning("%s: %d internal call%s not registered; calling %s raises System.MissingMethodException",
                   image->fileName.c_str(), gUnregisteredCalls, gUnregisteredCalls == 1 ? " is" : "s are",
                   gUnregisteredCalls == 1 ? "it" : "one");
    gUnregisteredCalls = outer;
    return good;
}

// For a virtual method of a class this indexes the virtual table; for an interface method it
// indexes that interface's own table.
int32_t GetMethodSlot(const Method* method)
{
    return method != nullptr ? method->slot : -1;
}
} // namespace tollan
