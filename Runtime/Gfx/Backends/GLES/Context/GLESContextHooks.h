// GLESContextHooks: how the OpenGL ES device reaches the shell's context functions (device start, thread
// acquisition and release, validity). The shell glue above installs its own; without them the device uses the
// display layer's master context and main display surface.
#pragma once

struct GLESContextHooks
{
    /// At device start: makes the engine's context and the main display's, and leaves the main one current.
    /// True when the engine's context exists.
    bool (*createContext)();
    /// At device destruction.
    void (*destroyContext)();
    /// Makes the main display's context current; true when it is.
    bool (*makeMainContextCurrent)();
    /// Leaves the calling thread without a context.
    void (*clearCurrentContext)();
    /// False when the context was lost.
    bool (*isContextValid)();
    /// Recovers from a lost context: true when recovered, with `needsReset` telling whether resources must be
    /// made again.
    bool (*handleInvalidContext)(bool& needsReset);
};

/// Installs `hooks` (kept, not copied); null restores the display layer's functions. Entries left null fall
/// back one by one.
void SetGLESContextHooks(const GLESContextHooks* hooks);

bool GLESHookCreateContext();
void GLESHookDestroyContext();
bool GLESHookMakeMainContextCurrent();
void GLESHookClearCurrentContext();
bool GLESHookIsContextValid();
bool GLESHookHandleInvalidContext(bool& needsReset);
