// The immediate-mode GUI's three materials, each made once from its built-in shader as a hidden material: the
// blit material, the clip material every background, image, cursor, selection and underline quad is drawn
// with, and the text material. Making any of them first makes the clip texture "QuarnGUIClip" (16 x 16 alpha,
// opaque inside a transparent one-texel border, point filtered and clamped) and sets it as the shaders' global
// "_GUIClipTexture". Main thread only.
#pragma once

class Texture2D;
namespace Quarn
{
class Material;
}

/// The blit material ("Internal-GUITextureBlit.shader"); null while its shader is missing.
Quarn::Material* GetGUIBlitMaterial();
/// The clip material ("Internal-GUITextureClip.shader"); null while its shader is missing.
Quarn::Material* GetGUIClipMaterial();
/// The text material ("Internal-GUITextureClipText.shader"); null while its shader is missing.
Quarn::Material* GetGUITextMaterial();
/// The clip texture, made when missing; null without a device's texture classes.
Texture2D* GetGUIClipTexture();
