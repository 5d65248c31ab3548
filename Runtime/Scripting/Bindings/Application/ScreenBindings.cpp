// Screen bindings over the screen manager (0 and nothing while there is none).
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Scripting/Bindings/Application/ApplicationBindings.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"

namespace
{
// Answers size, density and orientation questions from the screen manager and forwards orientation
// requests to it. The manager is looked up again in each call and no pointer or value is kept, so
// a manager created or removed between calls is noticed. A script cannot tell a 0 that the manager
// reports from the 0 given without one.
int32_t get_width()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetWidth() : 0;
}
int32_t get_height()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : 0;
}
float get_dpi()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}
int32_t get_orientation()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetScreenOrientation() : 0;
}
void set_orientation(int32_t orientation)
{
    // Without a manager the request is dropped, not remembered for one created later.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestOrientation(orientation);
}
} // namespace

void RegisterScreenBindings()
{
    RegisterBinding("QuarnEngine.Screen::get_width", &get_width);
    RegisterBinding("QuarnEngine.Screen::get_height", &get_height);
    RegisterBinding("QuarnEngine.Screen::get_dpi", &get_dpi);
    RegisterBinding("QuarnEngine.Screen::get_orientation", &get_orientation);
    RegisterBinding("QuarnEngine.Screen::set_orientation", &set_orientation);
}
