/*
 * Turns one texture draw into quads and submits them in immediate mode, once for each pass of the
 * material. DrawGUITexture cuts the screen and source rectangles with BuildGUITextureQuads, puts
 * the texture on the material, then hands the quads to SubmitQuads under a pixel matrix as large
 * as the viewport. SubmitQuads also feeds two file-wide tallies, a quad count and a bounding box,
 * which the functions at the end read and reset. Nothing locks the tallies or the kept material
 * ID, so all calls must come from one thread.
 */
#include "Runtime/IMGUI/Drawing/GUITexture.h"

#include <algorithm>

#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/Texture.h"

namespace guitexture
{
/// Kept by ID: the material is an engine object, gone when the engine unloads its objects.
InstanceID gMaterialID = kInstanceIDNone;
// Counted per pass: nine cells drawn with a two-pass material add 18.
uint32_t gDrawnQuads = 0;
/// The box of the quads drawn with some opacity since the last take (pixels, y up); empty while min > max.
float gVisibleBox[4] = {1.0f, 1.0f, 0.0f, 0.0f};

FastPropertyName GUIMainTexName()
{
    // The lambda runs on the first call only; later calls return the same initialised name.
    static FastPropertyName name = [] {
        FastPropertyName n;
        n.Init("_MainTex");
        return n;
    }();
    return name;
}

Quarn::Material* GUITextureMaterial()
{
    // The ID is resolved at each call, so once the material is gone the lookup gives null and a
    // new one is made below.
    if (Quarn::Material* made = PPtr<Quarn::Material>(gMaterialID))
        return made;
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    auto* shader = resources != nullptr ? dynamic_cast<Shader*>(resources->GetResource(Shader::kClassID,
                                                                                       "Internal-GUITexture.shader"))
                                        : nullptr;
    // The failure is not remembered: the next draw looks for the shader again.
    if (shader == nullptr)
        return nullptr;
    Quarn::Material* made = Quarn::Material::CreateMaterial(shader, 61);
    gMaterialID = made != nullptr ? made->GetInstanceID() : kInstanceIDNone;
    return made;
}

void SubmitQuads(GfxDevice& device, const VertexChannelMap* channels, const std::vector<GUITextureQuad>& quads,
                 float screenHeight, ColorRGBA32 color)
{
    device.ImmediateBegin(kPrimitiveQuads, channels);
    // Set once ahead of the vertices, so all corners of all quads share it. Bytes become 0..1: 51
    // gives 0.2.
    device.ImmediateColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    for (const GUITextureQuad& q : quads)
    {
        // GUI rows run down from the top; the pixel matrix's run up from the bottom.
        const float top = screenHeight - q.y0, bottom = screenHeight - q.y1;
        // Each texture coordinate precedes the vertex it belongs to, and the corners go round the
        // edge: top left, top right, bottom right, bottom left. With a screen height of 600, y0 =
        // 10 and y1 = 50 give top 590 and bottom 550.
        device.ImmediateTexCoordAll(q.u0, q.v0, 0.0f);
        device.ImmediateVertex(q.x0, top, 0.0f);
        device.ImmediateTexCoordAll(q.u1, q.v0, 0.0f);
        device.ImmediateVertex(q.x1, top, 0.0f);
        device.ImmediateTexCoordAll(q.u1, q.v1, 0.0f);
        device.ImmediateVertex(q.x1, bottom, 0.0f);
        device.ImmediateTexCoordAll(q.u0, q.v1, 0.0f);
        device.ImmediateVertex(q.x0, bottom, 0.0f);
        // A fully transparent quad is still submitted and counted, but does not widen the box.
        if (color.a != 0)
        {
            // The first quad replaces the empty box instead of merging with it: merged, the
            // starting minimum of 1 would stretch a quad at 100..200 to 1..200. Both corners go
            // into each minimum and maximum, so a rectangle of negative size is boxed correctly
            // too.
            const bool empty = gVisibleBox[0] > gVisibleBox[2];
            gVisibleBox[0] = empty ? std::min(q.x0, q.x1) : std::min({gVisibleBox[0], q.x0, q.x1});
            gVisibleBox[1] = empty ? std::min(top, bottom) : std::min({gVisibleBox[1], top, bottom});
            gVisibleBox[2] = empty ? std::max(q.x0, q.x1) : std::max({gVisibleBox[2], q.x0, q.x1});
            gVisibleBox[3] = empty ? std::max(top, bottom) : std::max({gVisibleBox[3], top, bottom});
        }
    }
    device.ImmediateEnd();
    gDrawnQuads += uint32_t(quads.size());
}
} // namespace guitexture

std::vector<GUITextureQuad> BuildGUITextureQuads(const Rectf& screenRect, int textureWidth, int textureHeight,
                                                  const Rectf& sourceRect, int left, int right, int top, int bottom)
{
    const float sx0 = sourceRect.x, sx1 = sourceRect.x + sourceRect.width;
    // Texture v runs up while GUI rows run down, so the first row takes the source's upper edge.
    const float sTop = sourceRect.y + sourceRect.height, sBottom = sourceRect.y;
    // Without borders the quad is returned even when its area is zero; only the sliced path drops
    // empty cells.
    if (left == 0 && right == 0 && top == 0 && bottom == 0)
        return {GUITextureQuad{screenRect.x, screenRect.y, screenRect.x + screenRect.width,
                               screenRect.y + screenRect.height, sx0, sTop, sx1, sBottom}};
    // Borders are in texture pixels, so this is one pixel's share of the 0..1 range; a size of
    // zero gives 0 rather than a division by zero.
    const float du = textureWidth > 0 ? 1.0f / float(textureWidth) : 0.0f;
    const float dv = textureHeight > 0 ? 1.0f / float(textureHeight) : 0.0f;
    // Four cut lines bound three columns: x 10, width 100, left 8 and right 12 give 10, 18, 98,
    // 110.
    const float xs[4] = {screenRect.x, screenRect.x + float(left), screenRect.x + screenRect.width - float(right),
                         screenRect.x + screenRect.width};
    const float ys[4] = {screenRect.y, screenRect.y + float(top), screenRect.y + screenRect.height - float(bottom),
                         screenRect.y + screenRect.height};
    // The same cuts in the texture: a full source 64 pixels wide with borders of 16 gives 0, 0.25,
    // 0.75, 1.
    const float us[4] = {sx0, sx0 + float(left) * du, sx1 - float(right) * du, sx1};
    const float vs[4] = {sTop, sTop - float(top) * dv, sBottom + float(bottom) * dv, sBottom};
    std::vector<GUITextureQuad> quads;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            // A zero border makes two neighbouring cuts exactly equal, so plain equality finds it.
            // With only left and right set, the top and bottom rows vanish and three quads remain.
            if (xs[column + 1] == xs[column] || ys[row + 1] == ys[row])
                continue;
            quads.push_back(GUITextureQuad{xs[column], ys[row], xs[column + 1], ys[row + 1], us[column], vs[row],
                                           us[column + 1], vs[row + 1]});
        }
    return quads;
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right,
                    int top, int bottom, ColorRGBA32 color, Quarn::Material* material)
{
    using namespace guitexture;
    // Checked before the material and the device, so the error is logged even where nothing could
    // be drawn.
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (material == nullptr)
        material = GUITextureMaterial();
    ShaderPassContext* context = GetGlobalPassContext();
    if (material == nullptr || context == nullptr || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    const std::vector<GUITextureQuad> quads = BuildGUITextureQuads(
        screenRect, texture->GetDataWidth(), texture->GetDataHeight(), sourceRect, left, right, top, bottom);
    const RectInt viewport = device.GetViewport();
    // A material without this property is still drawn, just without the caller's texture.
    const bool hasMainTex = material->HasProperty(GUIMainTexName());
    if (hasMainTex)
        material->SetTexture(GUIMainTexName(), texture);
    {
        SavedDeviceMatrices saved(device);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetWorldMatrix(identity);
        // The height here must be the one given to SubmitQuads, which flips the rows by it.
        LoadPixelMatrix(Rectf{0.0f, 0.0f, float(viewport.width), float(viewport.height)}, device, true);
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
            SubmitQuads(device, material->SetPass(pass, *context, 0), quads, float(viewport.height), color);
    }
    // Leaves no reference to the caller's texture on the material, whether it is the shared one or
    // the caller's own.
    if (hasMainTex)
        material->SetTexture(GUIMainTexName(), nullptr);
}

uint32_t GetDrawnGUITextureQuadCount()
{
    return guitexture::gDrawnQuads;
}

void ResetDrawnGUITextureQuadCount()
{
    guitexture::gDrawnQuads = 0;
}

bool TakeVisibleGUITextureBox(float box[4])
{
    float* kept = guitexture::gVisibleBox;
    const bool any = kept[0] <= kept[2];
    // With nothing drawn, the caller's array is left untouched.
    if (any)
        std::copy(kept, kept + 4, box);
    // Minimum above maximum marks the box empty again, the state SubmitQuads tests for.
    kept[0] = kept[1] = 1.0f;
    kept[2] = kept[3] = 0.0f;
    return any;
}
