/*
 * Connects the UI module to the engine: script bindings first, then the callback that
 * SetWillRenderCanvasesCall stores.
 */
#include "Runtime/UI/Bindings/UIModuleRegistration.h"

#include "Runtime/UI/Bindings/CanvasBindings.h"
#include "Runtime/UI/Registry/CanvasRegistry.h"

void RegisterModule_UI()
{
    RegisterUIBindings();
    RegisterWillRenderCanvasesLookup();
    Quarn::UI::SetWillRenderCanvasesCall(&SendWillRenderCanvasesToScripts);
}
