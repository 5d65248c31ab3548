// The managed textured element's value accessors over their by-reference internal calls.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
Color GUITexture::get_color()
{
    Color value{};
    INTERNAL_get_color(&value);
    return value;
}

void GUITexture::set_color(Color value)
{
    INTERNAL_set_color(&value);
}

Rect GUITexture::get_pixelInset()
{
    Rect value{};
    INTERNAL_get_pixelInset(&value);
    return value;
}

void GUITexture::set_pixelInset(Rect value)
{
    INTERNAL_set_pixelInset(&value);
}
} // namespace QuarnEngine
