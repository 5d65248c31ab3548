/*
 * Runs the registration functions of the three legacy GUI classes, the layer first.
 */
#include "Runtime/LegacyGUI/LegacyGUIClasses.h"

void RegisterClassRecord_GUILayer();
void RegisterClassRecord_GUIElement();
void RegisterClassRecord_GUITexture();

void RegisterLegacyGUIClasses()
{
    RegisterClassRecord_GUILayer();   // 92
    RegisterClassRecord_GUITexture(); // 131
    RegisterClassRecord_GUIElement(); // 133
}
