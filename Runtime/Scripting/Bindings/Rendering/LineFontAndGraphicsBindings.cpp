// "QuarnEngine.LineRenderer::", "Font::" and "Graphics::" bindings: a line's point, the font queries answered
// from the font's stored fields, and the GUI texture draw.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/LegacyGUI/Drawing/GUITextureDrawing.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Textures/Texture.h"

namespace LineFontGraphicsCalls
{
/// The managed draw arguments as they cross: the fields in declared order, the references as managed objects.
struct DrawTextureArguments
{
    Rectf screenRect;
    ScriptingObjectPtr texture;
    Rectf sourceRect;
    int32_t leftBorder, rightBorder, topBorder, bottomBorder;
    ColorRGBA32 color;
    ScriptingObjectPtr material;
};

void LineRenderer_SetPosition(ScriptingObjectPtr self, int32_t index, const Vector3f* position)
{
    LineRenderer* line = GetNativeOrThrow<LineRenderer>(self);
    // The position crosses as a pointer, so it passes the null check before it is dereferenced;
    // the index is handed on as it came.
    line->SetPosition(index, *CheckScriptingArgumentNotNull(position));
}

ScriptingObjectPtr Font_get_material(ScriptingObjectPtr self)
{
    // The font holds its material as an instance ID; PPtr turns that ID into the object whose
    // managed twin is returned.
    return TwinOf(PPtr<Quarn::Material>(GetNativeOrThrow<TextRendering::Font>(self)->GetMaterialID()));
}

ScriptingBool Font_HasCharacter(ScriptingObjectPtr self, char16_t c)
{
    // One UTF-16 unit is widened to a code point, so a character beyond U+FFFF cannot be asked for
    // whole: U+1F600 arrives as D83D or DE00, each queried by itself.
    return GetNativeOrThrow<TextRendering::Font>(self)->HasCharacter(uint32_t(c)) ? 1 : 0;
}

ScriptingBool Font_get_dynamic(ScriptingObjectPtr self)
{
    return GetNativeOrThrow<TextRendering::Font>(self)->IsDynamic() ? 1 : 0;
}

int32_t Font_get_fontSize(ScriptingObjectPtr self)
{
    return GetNativeOrThrow<TextRendering::Font>(self)->GetFontSize();
}

void Graphics_DrawTexture(const DrawTextureArguments* arguments)
{
    const DrawTextureArguments& a = *CheckScriptingArgumentNotNull(arguments);
    // Texture and material go through the lookup that may answer null, so the draw routine gets a
    // null pointer for a reference that does not resolve. The four borders share one type and go
    // left, right, top, bottom: a swapped pair would still compile.
    DrawGUITexture(a.screenRect, GetNativeOrNull<Texture>(a.texture), a.sourceRect, a.leftBorder, a.rightBorder,
                   a.topBorder, a.bottomBorder, a.color, GetNativeOrNull<Quarn::Material>(a.material));
}
} // namespace LineFontGraphicsCalls

void RegisterLineFontAndGraphicsBindings()
{
    using namespace LineFontGraphicsCalls;
    // Each string pairs a managed type and method with its function. The compiler does not compare
    // the two, so a changed name or parameter list must be changed on the managed side as well.
    RegisterBinding("QuarnEngine.LineRenderer::INTERNAL_CALL_SetPosition", &LineRenderer_SetPosition);
    RegisterBinding("QuarnEngine.Font::get_material", &Font_get_material);
    RegisterBinding("QuarnEngine.Font::HasCharacter", &Font_HasCharacter);
    RegisterBinding("QuarnEngine.Font::get_dynamic", &Font_get_dynamic);
    RegisterBinding("QuarnEngine.Font::get_fontSize", &Font_get_fontSize);
    RegisterBinding("QuarnEngine.Graphics::DrawTexture", &Graphics_DrawTexture);
}
