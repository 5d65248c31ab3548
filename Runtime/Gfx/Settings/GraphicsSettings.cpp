/*
 * Defines the GraphicsSettings class record and the function that registers it.
 */
#include "Runtime/Gfx/Settings/GraphicsSettings.h"

QUARN_REGISTER_CLASS(GraphicsSettings, GraphicsSettings, nullptr, nullptr, nullptr)

void RegisterGfxClasses()
{
    RegisterClassRecord_GraphicsSettings();
}
