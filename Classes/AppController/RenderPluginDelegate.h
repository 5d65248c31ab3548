// RenderPluginDelegate: what a native render plug-in hears of the main display: its surface once graphics
// start, every recreation of it, and every frame once the engine's output is resolved. Every message has an
// empty default.
#pragma once

struct QuarnDisplaySurfaceBase;
struct RenderingSurfaceParams;

class RenderPluginDelegate
{
public:
    virtual ~RenderPluginDelegate() = default;
    virtual void MainDisplayInited(QuarnDisplaySurfaceBase* surface) {}
    /// May change the parameters of the coming recreation.
    virtual void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) {}
    virtual void OnAfterMainDisplaySurfaceRecreate() {}
    virtual void OnFrameResolved() {}
};
