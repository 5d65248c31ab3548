// Per-class registration: the in-class declaration that takes a class's constants from the class table,
// the factory and registration function every class shares, and the per-class record stub.
//
//   class Foo : public Bar { QUARN_DECLARE_CLASS(Foo, Bar) ... };          (header)
//   QUARN_REGISTER_CLASS(Foo, Foo, initialize, afterGraphics, cleanup)     (source; nullptr for none)
//
// and one line for Foo in the driver's list in RegisterAllClasses.cpp.
#pragma once

#include <new>
#include <type_traits>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Registry/ClassRegistry.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/Object.h"

/// Declares the class constants (ClassID, name, abstract flag, base) from the class table, checks the base
/// against it, and returns the ClassID from GetDynamicClassID. Leaves the class body in private access.
#define QUARN_DECLARE_CLASS(ThisName, BaseType)                                                                       \
public:                                                                                                                \
    using Super = BaseType;                                                                                            \
    static constexpr int32_t kClassTableIndex = FindClassTableIndexByName(#ThisName);                                  \
    static_assert(kClassTableIndex >= 0, "class " #ThisName " is missing from the class table");                       \
    static constexpr ClassIDType kClassID = kClassTable[kClassTableIndex].classID;                                     \
    static constexpr const char* kClassName = kClassTable[kClassTableIndex].name;                                      \
    static constexpr bool kIsAbstract = kClassTable[kClassTableIndex].isAbstract;                                      \
    static_assert(kClassTable[kClassTableIndex].baseClassID == BaseType::kClassID,                                     \
                  "the base of " #ThisName " differs from the class table");                                           \
    ClassIDType GetDynamicClassID() const override { return kClassID; }                                                \
                                                                                                                       \
private:

/// The factory of a class: its instance in `label` memory (alignment at least 16), or null when abstract or
/// out of memory.
template <typename T> Object* ProduceClassInstance(MemoryLabel label, ObjectCreationMode mode)
{
    if constexpr (T::kIsAbstract)
        return nullptr;
    else
    {
        constexpr size_t alignment = alignof(T) < 16 ? 16 : alignof(T);
        void* memory = AllocateLabelled(sizeof(T), alignment, label, kAllocateOptionNone, "", __LINE__);
        if (memory == nullptr)
            return nullptr;
        return new (memory) T(label, mode);
    }
}

/// The registration function of a class: registers its base first when needed, then the class itself.
template <typename T> void RegisterClassInfo()
{
    if constexpr (std::is_same_v<T, Object>)
        Object::RegisterClass(Object::kClassID, -1, Object::kClassName, int32_t(sizeof(Object)), nullptr, true);
    else
    {
        using Base = typename T::Super;
        static_assert(std::is_base_of_v<Base, T> && T::kClassID != Base::kClassID,
                      "every registered class declares itself with QUARN_DECLARE_CLASS");
        if (Object::FindClassInfo(Base::kClassID) == nullptr)
            RegisterClassInfo<Base>();
        Object::RegisterClass(T::kClassID, Base::kClassID, T::kClassName, int32_t(sizeof(T)), &ProduceClassInstance<T>,
                              T::kIsAbstract);
    }
}

/// Defines the record stub RegisterClassRecord_<ShortName>, which the class driver calls.
#define QUARN_REGISTER_CLASS(Type, ShortName, initialize, afterGraphics, cleanup)                                     \
    void RegisterClassRecord_##ShortName()                                                                             \
    {                                                                                                                  \
        AddClassRegistrationCallback(Type::kClassID, &RegisterClassInfo<Type>, initialize, afterGraphics, cleanup);   \
    }
