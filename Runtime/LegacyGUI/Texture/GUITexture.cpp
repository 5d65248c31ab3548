/*
 * Draws a texture as a bordered grid of quads in a camera's viewport. The element keeps its own
 * property sheet, copied from the shared GUI shader's defaults and holding the main texture, plus
 * the data size and mip shift last seen. Loading and the setters for texture and colour rebuild
 * the sheet through BuildPropertySheet; DrawElement does so when the texture's size or shift
 * differs from the cached values. It then rounds the rectangle to pixels, writes the grid into the
 * dynamic vertex buffer and submits it once for each shader pass that applies.
 */
#include "Runtime/LegacyGUI/Texture/GUITexture.h"

#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/LegacyGUI/Drawing/GUITextureDrawing.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/LegacyGUI/Elements/GUIElementTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Textures/Texture.h"

using Quarn::GameObject;
using Quarn::Transform;

namespace
{
constexpr TransferMetaFlags kHiddenFieldFlags = 0x800;

// The master texture limit counts only for textures with mipmaps; others report 0, so a change of
// the limit does not rebuild their sheets.
int MipShiftOf(const Texture& texture)
{
    return texture.HasMipmaps() ? Texture::GetMasterTextureLimit() : 0;
}
} // namespace

GUITexture::GUITexture(MemoryLabel label, ObjectCreationMode mode)
    : GUIElement(label, mode), m_CachedMipShift(Texture::GetMasterTextureLimit())
{
}

GUITexture::~GUITexture()
{
    if (m_PropertySheet != nullptr)
        m_PropertySheet->Release(kMemShader);
}

void GUITexture::CleanupClass()
{
    // The material is shared by the whole class, so it is dropped here and not in the destructor.
    // A later EnsureGUITextureMaterial looks for it again.
    ForgetGUITextureMaterial();
}

void GUITexture::Reset()
{
    GUIElement::Reset();
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_Color = ColorRGBA{0.5f, 0.5f, 0.5f, 0.5f};
}

void GUITexture::AwakeAfterLoad(int32_t mode)
{
    GUIElement::AwakeAfterLoad(mode);
    // Comes after the transferred fields are in place, since the sheet is built from m_Texture.
    BuildPropertySheet();
}

// Replaces the sheet with a fresh copy of the shader's defaults and writes the texture into it.
// The cached data sizes are passed along, so callers must update them first.
void GUITexture::BuildPropertySheet()
{
    // Must precede GetGUITextureShader, which is read straight afterwards.
    EnsureGUITextureMaterial();
    Texture* texture = m_Texture;
    Shader* shader = GetGUITextureShader();
    // Returns before the release, so an existing sheet is kept when there is nothing to build a
    // new one from.
    if (texture == nullptr || shader == nullptr)
        return;
    if (m_PropertySheet != nullptr)
        m_PropertySheet->Release(kMemShader);
    m_PropertySheet = shader->CopyDefaultProperties(GetMemoryLabel());
    SetGUIMainTexture(*m_PropertySheet, *texture, m_CachedDataWidth, m_CachedDataHeight);
}

void GUITexture::SetTexture(Texture* texture)
{
    if (texture != nullptr)
    {
        m_Texture = texture;
        // Caching the size and shift here spares the next DrawElement a second rebuild.
        m_CachedDataWidth = texture->GetDataWidth();
        m_CachedDataHeight = texture->GetDataHeight();
        m_CachedMipShift = MipShiftOf(*texture);
    }
    else
    {
        m_Texture = nullptr;
        m_CachedMipShift = Texture::GetMasterTextureLimit();
    }
    BuildPropertySheet();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture;
}

void GUITexture::SetColor(const ColorRGBA& color)
{
    m_Color = color;
    BuildPropertySheet();
}

void GUITexture::SetBorders(int left, int right, int top, int bottom)
{
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

// Scale sets the size as a fraction of the viewport around the position, and the inset then moves
// the edges in pixels. For width 800, p.x 0.5, s.x 0.25 and an inset of x 10, width -20, the left
// edge is 0.375 * 800 + 10 = 310 and the right edge 0.625 * 800 - 10 = 490, so the width is 180.
// The corner of c is ignored.
Rectf GUITexture::ComputeScreenRect(const Rectf& c)
{
    const GameObject* go = GetGameObjectPtr();
    const auto* transform = go != nullptr ? static_cast<const Transform*>(go->FindTransform()) : nullptr;
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f{0.0f, 0.0f, 0.0f};
    const Vector3f s = transform != nullptr ? transform->GetLossyScale() : Vector3f{1.0f, 1.0f, 1.0f};
    const Rectf& i = m_PixelInset;
    Rectf r;
    r.x = (p.x - s.x * 0.5f) * c.width + i.x;
    r.y = (p.y - s.y * 0.5f) * c.height + i.y;
    r.width = (p.x + s.x * 0.5f) * c.width + (i.x + i.width) - r.x;
    r.height = (p.y + s.y * 0.5f) * c.height + (i.y + i.height) - r.y;
    return r;
}

void GUITexture::DrawElement(const Rectf& cameraRect)
{
    Texture* texture = m_Texture;
    if (texture == nullptr || !IsGfxDeviceCreated())
        return;
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight(), shift = MipShiftOf(*texture);
    // A texture can change its size in place, and the master limit can change at any time, without
    // this element being told; comparing on each draw catches both.
    if (width != m_CachedDataWidth || height != m_CachedDataHeight || shift != m_CachedMipShift)
    {
        m_CachedDataWidth = width;
        m_CachedDataHeight = height;
        m_CachedMipShift = shift;
        BuildPropertySheet();
    }
    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices saved(device);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity);
    // The origin is 0, 0 because ComputeScreenRect gives pixels relative to the viewport, not to
    // the screen.
    LoadPixelMatrix(Rectf{0.0f, 0.0f, cameraRect.width, cameraRect.height}, device, true);

    EnsureGUITextureMaterial();
    Shader* shader = GetGUITextureShader();
    Lumenkit::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const Lumenkit::SubShader* sub = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    ShaderPassContext* context = GetGlobalPassContext();
    DynamicVBO* vbo = device.GetDynamicVBO();
    // Checked before a chunk is acquired, so none is taken that could not be drawn.
    if (sub == nullptr || context == nullptr || vbo == nullptr)
        return;

    const Rectf r = ComputeScreenRect(cameraRect);
    const ColorRGBA32 color = ColorRGBA32::FromFloatColor(m_Color);
    // Rounds the edges, not the width, so two elements that share an edge meet without a gap. With
    // r.x 10.5 and width 20.2 the edges 10.5 and 30.7 become 11 and 31.
    const float x0 = RoundGUIPixelEdge(r.x), x3 = RoundGUIPixelEdge(r.x + r.width), y0 = RoundGUIPixelEdge(r.y), y3 = RoundGUIPixelEdge(r.y + r.height);
    const float tw = float(width), th = float(height);
    const float L = float(m_LeftBorder), R = float(m_RightBorder), T = float(m_TopBorder), B = float(m_BottomBorder);
    // Borders keep their pixel size while the middle stretches. With x0 100, x3 200, L 10, R 20
    // and a texture 50 wide, xs is 100, 110, 180, 200 and us is 0, 0.2, 0.6, 1.
    const float xs[4] = {x0, x0 + L, x3 - R, x3};
    const float us[4] = {0.0f, L / tw, 1.0f - R / tw, 1.0f};
    // Runs bottom to top, as y points up, so the bottom border comes first.
    const float ys[4] = {y0, y0 + B, y3 - T, y3};
    const float vs[4] = {0.0f, B / th, 1.0f - T / th, 1.0f};
    DynamicVBOChunkHandle chunk;
    if (!vbo->AcquireChunk(sizeof(GUITextureVertex), kGUIGridVertexCount, kGUIGridIndexCount, kPrimitiveTriangles,
                           chunk))
        return;
    WriteGUIGrid(static_cast<GUITextureVertex*>(chunk.vertices), chunk.indices, xs, us, ys, vs, color);
    vbo->CommitChunk(chunk, kGUIGridVertexCount, kGUIGridIndexCount);
    VertexDeclaration* declaration = GetGUITextureVertexDeclaration();
    // The grid is written once and the same chunk serves each pass. A pass whose ApplyPass returns
    // null is skipped.
    for (int i = 0; i < sub->GetPassCount(); ++i)
    {
        device.AddSetPassStats();
        if (const VertexChannelMap* channels = sub->GetPass(i)->ApplyPass(0, m_PropertySheet, *context, shader))
            vbo->SubmitChunk(chunk, *channels, kGUITextureChannelMask, declaration);
    }
}

template <class TransferFunction> void GUITexture::Transfer(TransferFunction& transfer)
{
    GUIElement::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", kHiddenFieldFlags);
    // A remapping transfer needs only the object reference above; the fields below are plain
    // values.
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_Color, "m_Color", kHiddenFieldFlags);
        transfer.Transfer(m_PixelInset, "m_PixelInset");
        transfer.Transfer(m_LeftBorder, "m_LeftBorder");
        transfer.Transfer(m_RightBorder, "m_RightBorder");
        transfer.Transfer(m_TopBorder, "m_TopBorder");
        transfer.Transfer(m_BottomBorder, "m_BottomBorder");
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(GUITexture)

QUARN_REGISTER_CLASS(GUITexture, GUITexture, nullptr, nullptr, &GUITexture::CleanupClass)
