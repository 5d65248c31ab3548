/*
 * Defines the storage, getter and setter of five module slots through one macro. Each slot is an
 * atomic pointer: the setter's release store pairs with the getter's acquire load, so a thread
 * that sees the pointer also sees the object as it was set up before registration. The slots do
 * not own the modules; setting null or another module deletes nothing.
 */
#include "Runtime/Player/Modules/ModuleInterfaces.h"

#include <atomic>

// Slots are written on the main thread at start-up and clean-up and read from any thread.
#define QUARN_MODULE_SLOT(Type, Name)                                                                             \
    namespace                                                                                                     \
    {                                                                                                             \
    std::atomic<Type*> g##Name{nullptr};                                                                          \
    }                                                                                                             \
    Type* Get##Name()                                                                                             \
    {                                                                                                             \
        return g##Name.load(std::memory_order_acquire);                                                           \
    }                                                                                                             \
    void Set##Name(Type* module)                                                                                  \
    {                                                                                                             \
        g##Name.store(module, std::memory_order_release);                                                         \
    }

// Type and name are separate arguments because the name is pasted into identifiers:
// TextRendering::ITextRendering could not form a function name, while ITextRendering gives
// GetITextRendering.
QUARN_MODULE_SLOT(IAnimationStateNetworkProvider, IAnimationStateNetworkProvider)
QUARN_MODULE_SLOT(IRaycast, IRaycast)
QUARN_MODULE_SLOT(IParticleSystem, IParticleSystem)
QUARN_MODULE_SLOT(TextRendering::ITextRendering, ITextRendering)
QUARN_MODULE_SLOT(IRealtimeGI, IRealtimeGI)
