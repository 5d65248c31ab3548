// PlayerLoopHooks: the optional per-module function pointers the player loop calls at fixed points. Each
// is set by at most one module when it registers and is never cleared; the loop calls a hook only when set.
#pragma once

struct PlayerLoopHooks
{
    void (*cloudServicesUpdate)();
    void (*textCacheUpdate)();
    void (*canvasUpdate)();
    void (*canvasCameraUpdate)();
    void (*canvasWillRender)();
    void (*canvasPrepareWorld)();
    void (*canvasPrepareCamera)();
    void (*canvasRenderOverlay)(int displayIndex);
    void (*imguiProcessEvents)();
    void (*imguiRenderDisplay)(int displayIndex);
    void (*directorPrepareFrame)();
    void (*directorFixedUpdate)();
    void (*directorStage0)();
    void (*directorStage1)();
    void (*directorStage2)();
    void (*directorStage3)();
    void (*directorStage4)();
    void (*directorStage5)();
    void (*directorStage6)();
    void (*animationUpdate)();
    void (*physicsFirstFixedStep)();
    void (*physicsFixedStep)();
    void (*physicsAfterFixedSteps)();
    void (*physicsBeforeRender)();
    void (*physics2DFixedStep)();
    void (*physics2DAfterFixedSteps)();
    void (*particlesBeginUpdate)();
    void (*particlesEndUpdate)();
    void (*legacyParticlesUpdate)();
    void (*speedTreeWindUpdate)();
    void (*giUpdate)();
    void (*onlineCenterDeliverQueuedResult)();
};

/// The process-wide record the modules fill in.
PlayerLoopHooks& GetPlayerLoopHooks();
