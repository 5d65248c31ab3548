// Runtime statics: global engine objects registered by static initialisers and created and
// destroyed in a defined order at engine start-up and shutdown.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"

/// Create or destroy callback of a runtime static; receives the entry's user data.
using RuntimeStaticCallback = void (*)(void* userData);

/// Appends an entry to the runtime-static table (not created yet). A full table stops the process.
void RegisterRuntimeStatic(RuntimeStaticCallback create, RuntimeStaticCallback destroy, int32_t order, void* userData);

/// Same as RegisterRuntimeStatic; returns `storage` so the call can initialise a static.
template <typename T>
T* RegisterRuntimeStaticFor(T* storage, RuntimeStaticCallback create, RuntimeStaticCallback destroy, int32_t order,
                            void* userData)
{
    RegisterRuntimeStatic(create, destroy, order, userData);
    return storage;
}

/// Sorts the entries by order and runs every create callback not run yet (entries added meanwhile included).
void CreateRuntimeStatics();
/// Runs every destroy callback from the last entry to the first, created or not.
void DestroyRuntimeStatics();

/// When a RuntimeStatic builds its object.
enum RuntimeStaticMode : int32_t
{
    kRuntimeStaticCreateImmediately = 0, ///< during static initialisation
    kRuntimeStaticCreateAtStartup = 1,   ///< by CreateRuntimeStatics
};

/// A global object of type T held in labelled memory and managed through the runtime-static table.
template <typename T> class RuntimeStatic
{
public:
    RuntimeStatic(MemoryLabel label, const char* areaName, const char* objectName,
                  int32_t mode = kRuntimeStaticCreateAtStartup, int32_t order = 0, int32_t alignment = 16)
        : m_Object(nullptr), m_Label(label), m_Alignment(alignment < int32_t(alignof(T)) ? int32_t(alignof(T)) : alignment)
    {
        CopyName(m_AreaName, areaName);
        CopyName(m_ObjectName, objectName);
        if (mode == kRuntimeStaticCreateImmediately)
            Create(this);
        RegisterRuntimeStatic(mode == kRuntimeStaticCreateImmediately ? nullptr : &Create, &Destroy, order, this);
    }

    RuntimeStatic(const RuntimeStatic&) = delete;
    RuntimeStatic& operator=(const RuntimeStatic&) = delete;

    /// The object, or null before creation and after destruction.
    T* Get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }

    /// Builds the object now when it does not exist yet; the table's create callback does the same.
    void EnsureCreated() { Create(this); }

    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }

    static void Create(void* userData)
    {
        RuntimeStatic* self = static_cast<RuntimeStatic*>(userData);
        if (self->m_Object != nullptr)
            return;
        void* memory = AllocateLabelled(sizeof(T), size_t(self->m_Alignment), self->m_Label, kAllocateOptionNone, "", __LINE__);
        if (memory != nullptr)
            self->m_Object = new (memory) T();
    }

    static void Destroy(void* userData)
    {
        RuntimeStatic* self = static_cast<RuntimeStatic*>(userData);
        T* object = self->m_Object;
        if (object == nullptr)
            return;
        self->m_Object = nullptr;
        object->~T();
        FreeLabelled(object, self->m_Label);
    }

private:
    static void CopyName(char (&destination)[32], const char* source)
    {
        if (source == nullptr)
            source = "";
        size_t length = std::strlen(source);
        if (length > 31)
            length = 31;
        std::memcpy(destination, source, length);
        destination[length] = '\0';
    }

    T* m_Object;
    MemoryLabel m_Label;
    int32_t m_Alignment;
    char m_AreaName[32];
    char m_ObjectName[32];
};
