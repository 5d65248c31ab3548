/*
 * Draws a texture into a pixel rectangle, either as one quad or as a nine-part grid whose borders
 * keep their size. The full `DrawGUITexture` writes vertices and indices into a dynamic buffer
 * chunk, commits it and submits it for each usable material pass; the shorter overloads forward to
 * it. The shared material is created on demand and kept as an ID that is resolved at each use, so
 * it can be made again after an unload. Draws with some opacity also grow a box that stays in
 * file-level state until it is taken and reset.
 */
#include "Runtime/LegacyGUI/Drawing/GUITextureDrawing.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"
#include "Runtime/Textures/Texture.h"

namespace
{
/// Kept by ID: the material and shader are engine objects, gone when the engine unloads its objects.
InstanceID gMaterialID = kInstanceIDNone;
InstanceID gShaderID = kInstanceIDNone;
/// The built-in shader's ID when looking it up failed: while that object is still not in memory the look-up
/// (and its logged error) is not repeated.
InstanceID gMissingShaderID = kInstanceIDNone;
// Kept apart from the ID because "none" is also the ID's starting value: without this flag, a
// resource whose ID is none would look like a failed look-up before one was tried.
bool gShaderMissing = false;
constexpr const char* kGUITextureShaderName = "Internal-GUITexture.shader";

FastPropertyName MainTexName()
{
    // Initialised on the first call, not at program start, and reused afterwards.
    static const FastPropertyName name = [] {
        FastPropertyName n;
        n.Init("_MainTex");
        return n;
    }();
    return name;
}

// Clearing the lowest set bit leaves zero for a power of two: 8 & 7 is 0, while 12 & 11 is 8. Zero
// passes as well, so an empty size does not count as needing padding.
bool IsPowerOfTwoOrZero(int value)
{
    return (value & (value - 1)) == 0;
}
} // namespace

// The cell whose lower left vertex is n uses n, n + 1, n + 4 and n + 5, which ties this table to
// the row * 4 + column numbering in `WriteGUIGrid`. Nine cells of six indices make 54.
const uint16_t kGUIGridIndices[kGUIGridIndexCount] = {
    0, 4, 1, 1, 4, 5,   1, 5, 2,   2, 5, 6,   2,  6,  3,  3,  6,  7,
    4, 8, 5, 5, 8, 9,   5, 9, 6,   6, 9, 10,  6,  10, 7,  7,  10, 11,
    8, 12, 9, 9, 12, 13, 9, 13, 10, 10, 13, 14, 10, 14, 11, 11, 14, 15,
};

// The caller provides room for 16 vertices and 54 indices. Row 1, column 2 is vertex 6 and takes
// xs[2], us[2], ys[1] and vs[1].
void WriteGUIGrid(GUITextureVertex* vertices, uint16_t* indices, const float xs[4], const float us[4],
                  const float ys[4], const float vs[4], ColorRGBA32 color)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[row * 4 + column] = GUITextureVertex{xs[column], ys[row], 0.0f, color, us[column], vs[row]};
    for (int i = 0; i < kGUIGridIndexCount; ++i)
        indices[i] = kGUIGridIndices[i];
}

void EnsureGUITextureMaterial()
{
    if (GetGUITextureMaterial() != nullptr)
        return;
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    if (resources == nullptr)
        return;
    const InstanceID id = resources->GetInstanceID(Shader::kClassID, kGUITextureShaderName);
    if (gShaderMissing && id == gMissingShaderID && Object::FindInstanceIDInMap(id) == nullptr)
        return;
    // The cast also gives null for an object of another type, so that counts as missing too.
    auto* shader = dynamic_cast<Shader*>(resources->GetResource(Shader::kClassID, kGUITextureShaderName));
    // Recorded before the return below, so the next call can skip the look-up; a successful
    // look-up clears the flag.
    gShaderMissing = shader == nullptr;
    gMissingShaderID = id;
    if (shader == nullptr)
        return;
    Quarn::Material* material = Quarn::Material::CreateMaterial(shader, 61);
    if (material == nullptr)
        return;
    gMaterialID = material->GetInstanceID();
    // The ID is read back from the material, so `GetGUITextureShader` reports the shader the
    // material really uses.
    Shader* used = material->GetShader();
    gShaderID = used != nullptr ? used->GetInstanceID() : kInstanceIDNone;
}

// Resolves the ID on each call, so an unloaded material reads as null, and
// `EnsureGUITextureMaterial` then builds a new one.
Quarn::Material* GetGUITextureMaterial()
{
    return PPtr<Quarn::Material>(gMaterialID);
}

Shader* GetGUITextureShader()
{
    return PPtr<Shader>(gShaderID);
}

void ForgetGUITextureMaterial()
{
    gMaterialID = kInstanceIDNone;
    gShaderID = kInstanceIDNone;
    gShaderMissing = false;
    gMissingShaderID = kInstanceIDNone;
}

VertexDeclaration* GetGUITextureVertexDeclaration()
{
    return GetMeshVertexFormatManager()
        .GetMeshVertexFormatForChannels(kGUITextureChannelMask)
        ->GetVertexDeclaration(kGUITextureChannelMask, nullptr);
}

// Data of 100 x 50 stored in 128 x 64 gives (0.78125, 0.78125), so coordinate 1 lands on the edge
// of the data and not in the padding.
Vector2f GUIMainTextureScale(const Texture& texture, int dataWidth, int dataHeight)
{
    const bool padded = (!IsPowerOfTwoOrZero(dataWidth) || !IsPowerOfTwoOrZero(dataHeight)) &&
                        texture.GetDimension() == 2 && !texture.IsNPOTAllowed() && texture.GetLightmapFormat() != 6;
    if (!padded)
        return Vector2f{1.0f, 1.0f};
    // Both sizes are shifted before dividing, because the integer shift drops bits: with a limit
    // of 3, 100 becomes 12 and 128 becomes 16, a scale of 0.75 and not 0.78125. A stored side
    // shifted down to 0 uses scale 1 and avoids a division by zero.
    const int shift = texture.HasMipmaps() ? Texture::GetMasterTextureLimit() : 0;
    const int storedWidth = texture.GetGLWidth() >> shift, storedHeight = texture.GetGLHeight() >> shift;
    return Vector2f{storedWidth < 1 ? 1.0f : float(dataWidth >> shift) / float(storedWidth),
                    storedHeight < 1 ? 1.0f : float(dataHeight >> shift) / float(storedHeight)};
}

void SetGUIMainTexture(ShaderPropertySheet& sheet, Texture& texture, int dataWidth, int dataHeight)
{
    sheet.SetTexture(MainTexName(), &texture);
    if (sheet.FindTextureProperty(MainTexName()) < 0)
        return;
    sheet.SetTextureScaleOffset(MainTexName(), GUIMainTextureScale(texture, dataWidth, dataHeight),
                                Vector2f{0.0f, 0.0f});
}

namespace
{
/// The box of what was drawn with some opacity since the last take; empty while x0 > x1.
float gVisibleBox[4] = {1.0f, 1.0f, 0.0f, 0.0f};

void NoteVisibleBox(float xa, float xb, float ya, float yb)
{
    // Sorted first, as a rectangle with a negative size arrives with its edges swapped.
    const float x0 = std::min(xa, xb), x1 = std::max(xa, xb), y0 = std::min(ya, yb), y1 = std::max(ya, yb);
    float* box = gVisibleBox;
    // The first box must replace the empty marker. Merging a box from 20 to 30 with it would give
    // min(1, 20) = 1 and stretch the result.
    const bool empty = box[0] > box[2];
    box[0] = empty ? x0 : std::min(box[0], x0);
    box[1] = empty ? y0 : std::min(box[1], y0);
    box[2] = empty ? x1 : std::max(box[2], x1);
    box[3] = empty ? y1 : std::max(box[3], y1);
}
} // namespace

bool TakeVisibleGUITextureBox(float box[4])
{
    float* kept = gVisibleBox;
    // A box of zero width still counts. When there is none, the caller's array is left untouched.
    const bool any = kept[0] <= kept[2];
    if (any)
        std::copy(kept, kept + 4, box);
    kept[0] = kept[1] = 1.0f;
    kept[2] = kept[3] = 0.0f;
    return any;
}

void DrawGUITexture(const Rectf& s, Texture* texture, const Rectf& q, int left, int right, int top, int bottom,
                    ColorRGBA32 color, Quarn::Material* material)
{
    // Comes before the early returns, so even a call that draws nothing can create the shared
    // material.
    EnsureGUITextureMaterial();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (!IsGfxDeviceCreated())
        return;
    const int tw = texture->GetDataWidth(), th = texture->GetDataHeight();
    // The size of one texel in texture coordinates; 0 for an empty texture avoids a division by
    // zero.
    const float du = tw > 0 ? 1.0f / float(tw) : 0.0f, dv = th > 0 ? 1.0f / float(th) : 0.0f;
    // The right edge is rounded from x + width, so rectangles that share an edge meet without a
    // gap: 10.4 with width 20.4 gives 10 and 31.
    const float x0 = RoundGUIPixelEdge(s.x), x3 = RoundGUIPixelEdge(s.x + s.width);
    const float yb = RoundGUIPixelEdge(s.y + s.height), yt = RoundGUIPixelEdge(s.y);
    const bool grid = left != 0 || right != 0 || top != 0 || bottom != 0;
    const uint32_t vertexCount = grid ? kGUIGridVertexCount : 4, indexCount = grid ? kGUIGridIndexCount : 6;

    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (vbo == nullptr ||
        !vbo->AcquireChunk(sizeof(GUITextureVertex), vertexCount, indexCount, kPrimitiveTriangles, chunk))
        return;
    auto* vertices = static_cast<GUITextureVertex*>(chunk.vertices);
    if (grid)
    {
        // Borders are pixels on screen and texels in the texture: a left border of 4 on a 64-texel
        // texture is 4 pixels wide and covers 4 / 64 = 0.0625 of u.
        const float xs[4] = {x0, x0 + float(left), x3 - float(right), x3};
        const float us[4] = {q.x, q.x + float(left) * du, q.x + q.width - float(right) * du, q.x + q.width};
        // Rows start at the bottom. Screen y grows downwards and v upwards, so the bottom border
        // is subtracted here but added in `vs`.
        const float ys[4] = {yb, yb - float(bottom), yt + float(top), yt};
        const float vs[4] = {q.y, q.y + float(bottom) * dv, q.y + q.height - float(top) * dv, q.y + q.height};
        WriteGUIGrid(vertices, chunk.indices, xs, us, ys, vs, color);
    }
    else
    {
        vertices[0] = GUITextureVertex{x0, yb, 0.0f, color, q.x, q.y};
        vertices[1] = GUITextureVertex{x3, yb, 0.0f, color, q.x + q.width, q.y};
        vertices[2] = GUITextureVertex{x0, yt, 0.0f, color, q.x, q.y + q.height};
        vertices[3] = GUITextureVertex{x3, yt, 0.0f, color, q.x + q.width, q.y + q.height};
        // Winds its triangles the same way as the grid table's 0, 4, 1 and 1, 4, 5.
        static const uint16_t kQuad[6] = {0, 2, 1, 1, 2, 3};
        for (int i = 0; i < 6; ++i)
            chunk.indices[i] = kQuad[i];
    }
    vbo->CommitChunk(chunk, vertexCount, indexCount);
    // Flipped to y up: in a viewport 100 high, a rectangle from y 10 to 30 is noted as 70 to 90.
    // Fully transparent draws are left out.
    if (color.a != 0)
        NoteVisibleBox(x0, x3, float(device.GetViewport().height) - yb, float(device.GetViewport().height) - yt);

    if (material == nullptr)
        material = GetGUITextureMaterial();
    ShaderPassContext* context = GetGlobalPassContext();
    if (material == nullptr || context == nullptr)
        return;
    // Through the material's own setters, so a shared working state is unshared before the write.
    material->SetTexture(MainTexName(), texture);
    if (material->HasProperty(MainTexName()))
        material->SetTextureScaleAndOffset(MainTexName(), GUIMainTextureScale(*texture, tw, th),
                                           Vector2f{0.0f, 0.0f});
    VertexDeclaration* declaration = GetGUITextureVertexDeclaration();
    // A pass for which `SetPass` returns null is skipped; the others reuse the same committed
    // chunk.
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const VertexChannelMap* channels = material->SetPass(pass, *context, 0))
            vbo->SubmitChunk(chunk, *channels, kGUITextureChannelMask, declaration);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int left, int right, int top, int bottom,
                    ColorRGBA32 color, Quarn::Material* material)
{
    // The source (0, 0, 1, 1) is the whole texture.
    DrawGUITexture(screenRect, texture, Rectf{0.0f, 0.0f, 1.0f, 1.0f}, left, right, top, bottom, color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Quarn::Material* material)
{
    // Four zero borders select the single quad of 4 vertices instead of the grid.
    DrawGUITexture(screenRect, texture, Rectf{0.0f, 0.0f, 1.0f, 1.0f}, 0, 0, 0, 0, color, material);
}
