// The managers and wrappers the game's benchmarks set up their scenes with.
#pragma once

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"

/// A manager of class T, reset and put in its slot.
template <class T>
T* NewBenchManager(int slot)
{
    auto* manager = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerInSlot(slot, manager);
    return manager;
}

/// The managed object of a native one, as the script SDK's type T.
template <class T>
T* BenchManagedOf(Object* object)
{
    return static_cast<T*>(static_cast<void*>(GetOrCreateScriptingWrapper(object)));
}
