#include "Platform/Tollan/Class.h"

#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Log.h"

namespace tollan
{
namespace
{
// The registries below are kept for the process (never destroyed), like the classes they list.
std::shared_mutex& KnownClassesMutex()
{
    static std::shared_mutex* mutex = new std::shared_mutex;
    return *mutex;
}

std::unordered_set<const Class*>& KnownClasses()
{
    static std::unordered_set<const Class*>* classes = new std::unordered_set<const Class*>;
    return *classes;
}

std::mutex gArrayClassMutex;
/// Classes the runtime makes while it runs (arrays).
std::vector<std::unique_ptr<Class>>& gRuntimeClasses = *new std::vector<std::unique_ptr<Class>>;

bool InterfaceExtends(const Class* interfaceClass, const Class* target, int depth)
{
    if (interfaceClass == target)
        return true;
    if (depth > 64)
        return false;
    for (const Class* base : interfaceClass->interfaces)
        if (InterfaceExtends(base, target, depth + 1))
            return true;
    return false;
}

void ComputeLayout(Class* klass)
{
    ClassLayout& layout = klass->layout;
    if (klass->rank == 0 && klass != GetCoreClasses().string)
    {
        const int32_t base = klass->valueType ? -kObjectHeaderSize : 0;
        for (const Class* c = klass; c != nullptr; c = c->parent)
        {
            for (const Field* field : c->fields)
            {
                if ((field->flags & kFieldStatic) != 0 || field->type == nullptr)
                    continue;
                if (IsReferenceType(field->type))
                    layout.referenceOffsets.push_back(field->offset + base);
                else if (field->type->klass != nullptr && field->type->klass->valueType && field->type->klass != klass)
                {
                    const ClassLayout& nested = GetClassLayout(field->type->klass);
                    for (int32_t offset : nested.referenceOffsets)
                        layout.referenceOffsets.push_back(field->offset + base + offset);
                }
            }
        }
    }
    const CoreClasses& core = GetCoreClasses();
    layout.instantiable = !IsClassInterface(klass) && !IsClassAbstract(klass) && !klass->genericDefinition &&
                          klass != core.string && klass->rank == 0 && klass != core.voidClass;
    // Reference classes are always scanned: their C++ layouts may hold references the metadata does not name.
    layout.scanned = !klass->valueType || !layout.referenceOffsets.empty();
    const Class* root = core.object;
    for (const Class* c = klass; c != nullptr && c != root && layout.finalizer == nullptr; c = c->parent)
        for (const Method* method : c->methods)
            if (method->name == "Finalize" && method->params.empty() && (method->flags & kMethodStatic) == 0 &&
                method->invoker != nullptr)
            {
                layout.finalizer = method;
                break;
            }
}
} // namespace

std::string ClassKey(const char* nameSpace, const char* name)
{
    std::string key(nameSpace != nullptr ? nameSpace : "");
    key.push_back('\x1f');
    key.append(name != nullptr ? name : "");
    return key;
}

Class* CreateClass(Image* image, const char* nameSpace, const char* name, bool listed)
{
    auto owned = std::make_unique<Class>();
    Class* klass = owned.get();
    klass->image = image;
    klass->nameSpace = nameSpace != nullptr ? nameSpace : "";
    klass->name = name != nullptr ? name : "";
    klass->type.klass = klass;
    klass->type.kind = kTypeClass;
    klass->byRefType.klass = klass;
    klass->byRefType.kind = kTypeClass;
    klass->byRefType.byRef = true;
    if (image != nullptr && listed)
    {
        image->byName.emplace(ClassKey(nameSpace, name), klass);
        image->classes.push_back(std::move(owned));
    }
    else if (image != nullptr && !listed)
        image->classes.push_back(std::move(owned));
    else
        gRuntimeClasses.push_back(std::move(owned));
    std::unique_lock<std::shared_mutex> lock(KnownClassesMutex());
    KnownClasses().insert(klass);
    return klass;
}

bool IsKnownClass(const Class* klass)
{
    std::shared_lock<std::shared_mutex> lock(KnownClassesMutex());
    return KnownClasses().count(klass) != 0;
}

int32_t TypeStorageSize(const Type* type)
{
    if (type == nullptr)
        return 0;
    if (type->byRef)
        return 8;
    switch (type->kind)
    {
    case kTypeVoid:
        return 0;
    case kTypeBoolean:
    case kTypeInt8:
    case kTypeUInt8:
        return 1;
    case kTypeChar:
    case kTypeInt16:
    case kTypeUInt16:
        return 2;
    case kTypeInt32:
    case kTypeUInt32:
    case kTypeSingle:
        return 4;
    case kTypeInt64:
    case kTypeUInt64:
    case kTypeDouble:
    case kTypeIntPtr:
    case kTypeUIntPtr:
        return 8;
    case kTypeValueType:
        return type->klass->instanceSize - kObjectHeaderSize;
    case kTypeGenericInstance:
        return type->klass->valueType ? type->klass->instanceSize - kObjectHeaderSize : 8;
    default:
        return 8;
    }
}

bool IsReferenceType(const Type* type)
{
    if (type == nullptr || type->byRef)
        return false;
    switch (type->kind)
    {
    case kTypeString:
    case kTypeClass:
    case kTypeObject:
    case kTypeSZArray:
    case kTypeArray:
        return true;
    case kTypeGenericInstance:
        return !type->klass->valueType;
    default:
        return false;
    }
}

const ClassLayout& GetClassLayout(Class* klass)
{
    if (!klass->layoutReady.load(std::memory_order_acquire))
        std::call_once(klass->layoutOnce, [klass] {
            ComputeLayout(klass);
            klass->layoutReady.store(true, std::memory_order_release);
        });
    return klass->layout;
}

Class* FindClass(const Image* image, const char* nameSpace, const char* name)
{
    if (image == nullptr || nameSpace == nullptr || name == nullptr)
        return nullptr;
    auto found = image->byName.find(ClassKey(nameSpace, name));
    return found != image->byName.end() ? found->second : nullptr;
}

const char* GetClassName(const Class* klass)
{
    return klass != nullptr ? klass->name.c_str() : "";
}

const char* GetClassNamespace(const Class* klass)
{
    return klass != nullptr ? klass->nameSpace.c_str() : "";
}

Class* GetClassParent(const Class* klass)
{
    return klass != nullptr ? klass->parent : nullptr;
}

Class* GetClassDeclaringClass(const Class* klass)
{
    return klass != nullptr ? klass->declaring : nullptr;
}

Image* GetClassImage(const Class* klass)
{
    return klass != nullptr ? klass->image : nullptr;
}

uint32_t GetClassFlags(const Class* klass)
{
    return klass != nullptr ? klass->flags : 0;
}

int32_t GetClassInstanceSize(const Class* klass)
{
    return klass != nullptr ? klass->instanceSize : 0;
}

int32_t GetClassValueSize(const Class* klass)
{
    return klass != nullptr && klass->valueType ? klass->instanceSize - kObjectHeaderSize : 0;
}

int32_t GetClassElementSize(const Class* klass)
{
    if (klass == nullptr)
        return 0;
    return GetArrayElementSize(klass->rank != 0 ? klass->elementClass : klass);
}

bool IsClassValueType(const Class* klass)
{
    return klass != nullptr && klass->valueType;
}

bool IsClassEnum(const Class* klass)
{
    return klass != nullptr && klass->isEnum;
}

bool IsClassAbstract(const Class* klass)
{
    return klass != nullptr && (klass->flags & kClassAbstract) != 0;
}

bool IsClassInterface(const Class* klass)
{
    return klass != nullptr && (klass->flags & kClassInterface) != 0;
}

bool IsClassGenericDefinition(const Class* klass)
{
    return klass != nullptr && klass->genericDefinition;
}

bool IsClassGenericInstance(const Class* klass)
{
    return klass != nullptr && klass->genericInstance;
}

Class* GetClassGenericDefinition(const Class* klass)
{
    return klass != nullptr ? klass->genericDefinitionClass : nullptr;
}

bool IsClassArray(const Class* klass)
{
    return klass != nullptr && klass->rank != 0;
}

bool ClassHasParent(const Class* klass, const Class* parent)
{
    if (klass == nullptr || parent == nullptr)
        return false;
    for (const Class* c = klass; c != nullptr; c = c->parent)
        if (c == parent)
            return true;
    return false;
}

bool ClassImplementsInterface(const Class* klass, const Class* interfaceClass)
{
    if (klass == nullptr || interfaceClass == nullptr || !IsClassInterface(interfaceClass))
        return false;
    for (const Class* c = klass; c != nullptr; c = c->parent)
        for (const Class* implemented : c->interfaces)
            if (InterfaceExtends(implemented, interfaceClass, 0))
                return true;
    return false;
}

bool IsClassSubclassOf(const Class* klass, const Class* parent, bool checkInterfaces)
{
    if (ClassHasParent(klass, parent))
        return true;
    return checkInterfaces && ClassImplementsInterface(klass, parent);
}

bool ClassHasAttribute(const Class* klass, const Class* attributeClass)
{
    if (klass == nullptr || attributeClass == nullptr)
        return false;
    for (const Class* attribute : klass->attributes)
        if (ClassHasParent(attribute, attributeClass))
            return true;
    return false;
}

Class* GetClassElementClass(const Class* klass)
{
    return klass != nullptr ? klass->elementClass : nullptr;
}

int32_t GetClassRank(const Class* klass)
{
    return klass != nullptr ? klass->rank : 0;
}

Class* GetArrayClass(Class* elementClass, int32_t rank)
{
    if (elementClass == nullptr || rank < 1 || rank > 32)
        return nullptr;
    const CoreClasses& core = GetCoreClasses();
    if (elementClass == core.voidClass)
    {
        LogError("there are no arrays of System.Void");
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(gArrayClassMutex);
    for (const auto& entry : elementClass->arrayClasses)
        if (entry.first == rank)
            return entry.second;

    std::string name = elementClass->name + "[";
    name.append(static_cast<size_t>(rank - 1), ',');
    name.push_back(']');
    Class* array = CreateClass(nullptr, elementClass->nameSpace.c_str(), name.c_str(), false);
    array->image = elementClass->image;
    array->parent = core.array;
    array->flags = kClassPublic | kClassSealed | kClassSerializable;
    array->instanceSize = kArrayDataOffset;
    array->instanceSizeSet = true;
    array->elementClass = elementClass;
    array->rank = rank;
    array->type.kind = rank == 1 ? kTypeSZArray : kTypeArray;
    array->byRefType.kind = array->type.kind;
    elementClass->arrayClasses.emplace_back(rank, array);
    return array;
}

const Type* GetEnumUnderlyingType(const Class* klass)
{
    if (klass == nullptr || !klass->isEnum || klass->enumUnderlying == nullptr)
        return nullptr;
    return &klass->enumUnderlying->type;
}

std::span<Method* const> GetClassMethods(const Class* klass)
{
    if (klass == nullptr)
        return {};
    return std::span<Method* const>(klass->methods.data(), klass->methods.size());
}

std::span<Field* const> GetClassFields(const Class* klass)
{
    if (klass == nullptr)
        return {};
    return std::span<Field* const>(klass->fields.data(), klass->fields.size());
}

Field* FindField(const Class* klass, const char* name)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    for (Field* field : klass->fields)
        if (field->name == name)
            return field;
    return nullptr;
}

Method* FindMethod(const Class* klass, const char* name, int32_t parameterCount)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    for (Method* method : klass->methods)
        if (method->name == name &&
            (parameterCount < 0 || static_cast<size_t>(parameterCount) == method->params.size()))
            return method;
    return nullptr;
}

void* GetClassStaticData(const Class* klass)
{
    return klass != nullptr ? klass->staticData : nullptr;
}
} // namespace tollan
