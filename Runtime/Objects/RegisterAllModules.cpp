// The module driver. Module order: animation, audio, cloud web services, particle systems, legacy
// particles, 3D physics, 2D physics, text rendering, UI canvas, analytics, connect settings, immediate-mode
// GUI. Each module adds its registration function to the list below, in that order, when it is built.
#include "Runtime/Objects/RegisterAllModules.h"

#define QUARN_OPTIONAL_MODULES(X)

#define QUARN_DECLARE_MODULE(Name) void RegisterModule_##Name();
#define QUARN_CALL_MODULE(Name) RegisterModule_##Name();

QUARN_OPTIONAL_MODULES(QUARN_DECLARE_MODULE)

void RegisterAllModules()
{
    QUARN_OPTIONAL_MODULES(QUARN_CALL_MODULE)
}
