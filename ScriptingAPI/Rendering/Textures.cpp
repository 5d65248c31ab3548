// The textures' managed logic: the size properties, the 2D texture's constructor and the whole-level pixel
// forms, whose block is the level's size from the virtual width and height.
#include <algorithm>

#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace texturelevels
{
/// The side of mip level `mip`: the shift count is taken modulo 32, as the managed shift does, and the
/// side is never below 1. The texture itself refuses a level it does not have.
int32_t LevelSide(int32_t side, int32_t mip)
{
    return std::max(1, side >> (mip & 31));
}
} // namespace texturelevels

int32_t Texture::get_width()
{
    return Internal_GetWidth(this);
}

int32_t Texture::get_height()
{
    return Internal_GetHeight(this);
}

int32_t RenderTexture::get_width()
{
    return Internal_GetWidth(this);
}

int32_t RenderTexture::get_height()
{
    return Internal_GetHeight(this);
}

void Texture2D::ConstructWithSize(int32_t width, int32_t height)
{
    Internal_Create(this, width, height, TextureFormat::ARGB32, true, false, nullptr);
}

void Texture2D::SetPixelsOfLevel0(tollan::ArrayRef<::QuarnEngine::Color> colors)
{
    SetPixelsOfLevel(colors, 0);
}

void Texture2D::SetPixelsOfLevel(tollan::ArrayRef<::QuarnEngine::Color> colors, int32_t miplevel)
{
    using texturelevels::LevelSide;
    const int32_t w = LevelSide(Virtualget_width(), miplevel);
    const int32_t h = LevelSide(Virtualget_height(), miplevel);
    SetPixels(0, 0, w, h, colors, miplevel);
}

tollan::ArrayRef<::QuarnEngine::Color> Texture2D::GetPixelsOfLevel0()
{
    return GetPixelsOfLevel(0);
}

tollan::ArrayRef<::QuarnEngine::Color> Texture2D::GetPixelsOfLevel(int32_t miplevel)
{
    using texturelevels::LevelSide;
    const int32_t w = LevelSide(Virtualget_width(), miplevel);
    const int32_t h = LevelSide(Virtualget_height(), miplevel);
    return GetPixels(0, 0, w, h, miplevel);
}

void Texture2D::ApplyAndRebuildMipmaps()
{
    Apply(true, false);
}
} // namespace QuarnEngine
