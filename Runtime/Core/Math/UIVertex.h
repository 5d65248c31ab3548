// UIVertex: the vertex record of UI and text meshes (position, normal, colour, two uv sets, tangent; 60 packed
// bytes), written by the text layout and read by the canvas.
#pragma once

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

namespace Quarn::UI
{
/// The UI vertex record, packed in this order: the layout of the canvas vertex buffer too.
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};
static_assert(sizeof(UIVertex) == 60, "UIVertex is 60 packed bytes");
} // namespace Quarn::UI
