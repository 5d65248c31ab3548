/*
 * Routes each context operation to an installed hook or, when the table or its entry is null, to
 * the display layer. The table pointer is the only state, and each call loads it once, so its null
 * test and its call use the same table even if another is installed meanwhile.
 */
#include "Runtime/Gfx/Backends/GLES/Context/GLESContextHooks.h"

#include <atomic>

#include "Platform/Display/GraphicsContext.h"

namespace
{
std::atomic<const GLESContextHooks*> gHooks{nullptr};

const GLESContextHooks* Hooks()
{
    return gHooks.load(std::memory_order_acquire);
}
} // namespace

void SetGLESContextHooks(const GLESContextHooks* hooks)
{
    // Release here pairs with acquire in Hooks(): a thread that sees the pointer also sees the
    // entries written before it was installed.
    gHooks.store(hooks, std::memory_order_release);
}

bool GLESHookCreateContext()
{
    const GLESContextHooks* hooks = Hooks();
    if (hooks != nullptr && hooks->createContext != nullptr)
        return hooks->createContext();
    return CreateMasterGraphicsContext(QuarnSelectedRenderingAPI());
}

void GLESHookDestroyContext()
{
    const GLESContextHooks* hooks = Hooks();
    // There is no fallback here: without this hook the display layer's context is left alone.
    if (hooks != nullptr && hooks->destroyContext != nullptr)
        hooks->destroyContext();
}

bool GLESHookMakeMainContextCurrent()
{
    const GLESContextHooks* hooks = Hooks();
    if (hooks != nullptr && hooks->makeMainContextCurrent != nullptr)
        return hooks->makeMainContextCurrent();
    return MakeMainGraphicsContextCurrent();
}

void GLESHookClearCurrentContext()
{
    const GLESContextHooks* hooks = Hooks();
    if (hooks != nullptr && hooks->clearCurrentContext != nullptr)
        hooks->clearCurrentContext();
    else
        ClearCurrentGraphicsContext();
}

bool GLESHookIsContextValid()
{
    const GLESContextHooks* hooks = Hooks();
    if (hooks != nullptr && hooks->isContextValid != nullptr)
        return hooks->isContextValid();
    bool lost = false;
    // A failed query counts as invalid, just like a lost context.
    return QueryGraphicsContextLost(lost) && !lost;
}

bool GLESHookHandleInvalidContext(bool& needsReset)
{
    const GLESContextHooks* hooks = Hooks();
    if (hooks != nullptr && hooks->handleInvalidContext != nullptr)
        return hooks->handleInvalidContext(needsReset);
    bool lost = false;
    if (!QueryGraphicsContextLost(lost))
        return false;
    needsReset = lost;
    return true;
}
