// The material property and keyword names through which the UI shaders take their stencil, colour-mask and
// alpha-clip settings.
#pragma once

namespace QuarnEngine
{
namespace stencil_names
{
inline constexpr char kStencilRef[] = "_StencilRef";
inline constexpr char kStencilOp[] = "_StencilOp";
inline constexpr char kStencilComp[] = "_StencilComp";
inline constexpr char kStencilReadMask[] = "_StencilReadMask";
inline constexpr char kStencilWriteMask[] = "_StencilWriteMask";
inline constexpr char kColorMask[] = "_ColorWriteMask";
/// 1 when the material clips by alpha, 0 otherwise (only set on materials that have it).
inline constexpr char kUseAlphaClip[] = "_UseAlphaClip";
inline constexpr char kAlphaClipKeyword[] = "UI_ALPHA_CLIP";
} // namespace stencil_names
} // namespace QuarnEngine
