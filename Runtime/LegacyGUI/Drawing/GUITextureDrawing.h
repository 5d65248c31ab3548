// The legacy GUI's textured-quad drawing: the shared GUI texture material, the main-texture write that
// corrects the texture coordinates of a texture padded to a power of two, the nine-part grid's index table
// and `DrawGUITexture`, the one routine that draws a texture into a pixel rectangle (optionally with
// unscaled borders) for the immediate-mode GUI and the script API. Main thread only.
#pragma once

#include <cmath>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"

class Shader;
class ShaderPropertySheet;
class Texture;
class VertexDeclaration;
namespace Quarn
{
class Material;
}

/// One vertex of a GUI quad: position (z 0), colour, texture coordinate.
struct GUITextureVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUITextureVertex) == 24, "GUI quads are drawn with a 24-byte vertex");

/// Position, colour and first texture coordinate.
constexpr uint32_t kGUITextureChannelMask = 13;
constexpr int kGUIGridVertexCount = 16;
constexpr int kGUIGridIndexCount = 54;
/// The two triangles of each cell of the 4 x 4 vertex grid, row 0 at the bottom, cells row-major.
extern const uint16_t kGUIGridIndices[kGUIGridIndexCount];

/// A rectangle edge rounded to the pixel grid: 10.5 to 11, -0.5 to 0, -0.6 to -1.
inline float RoundGUIPixelEdge(float value)
{
    return std::floor(value + 0.5f);
}

/// Writes the 16 vertices of the grid with columns `xs` / `us` and rows `ys` / `vs` (bottom row first), all in
/// `color`, and its index table.
void WriteGUIGrid(GUITextureVertex* vertices, uint16_t* indices, const float xs[4], const float us[4],
                  const float ys[4], const float vs[4], ColorRGBA32 color);

/// Makes the shared GUI material from "Internal-GUITexture.shader" when not yet done. A failed look-up is
/// logged once: it is tried again only when that resource's object has come into memory since.
void EnsureGUITextureMaterial();
/// The shared material and its shader; null until made or when the shader resource is missing.
Quarn::Material* GetGUITextureMaterial();
Shader* GetGUITextureShader();
/// Forgets both and the failed look-up (the class clean-up of the textured element).
void ForgetGUITextureMaterial();
/// The declaration of the GUI vertex.
VertexDeclaration* GetGUITextureVertexDeclaration();

/// The `_MainTex` scale that maps a texture's data onto its padded storage: (1, 1) unless its data size
/// (`dataWidth` x `dataHeight`) is not a power of two, it is 2D, the device cannot store it unpadded and it
/// is no lightmap of format 6.
Vector2f GUIMainTextureScale(const Texture& texture, int dataWidth, int dataHeight);
/// Writes `texture` into the sheet's `_MainTex` and, when the sheet has that property, its scale (above,
/// from the given data size) and offset (0, 0).
void SetGUIMainTexture(ShaderPropertySheet& sheet, Texture& texture, int dataWidth, int dataHeight);

/// Draws `texture` into `screenRect` (pixels, y down: the rectangle's y is its top edge) with the device's
/// current matrices, from `sourceRect` (texture coordinates), borders kept unscaled (a 16-vertex grid; one
/// 4-vertex quad without borders), every vertex in `color`, with `material` or the shared GUI material. A
/// null texture logs "DrawGUITexture: texture is null" and draws nothing.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right,
                    int top, int bottom, ColorRGBA32 color, Quarn::Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int left, int right, int top, int bottom,
                    ColorRGBA32 color, Quarn::Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Quarn::Material* material);

/// The box (x0, y0, x1, y1; pixels of the viewport, y up) around what `DrawGUITexture` drew with a colour of
/// some opacity since the last take, and false when it drew nothing such (tests that check what lies under the
/// GUI).
bool TakeVisibleGUITextureBox(float box[4]);
