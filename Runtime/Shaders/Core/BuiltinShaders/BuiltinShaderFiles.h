// The built-in shaders kept as text beside this header: their file names, which are also their names among
// the built-in resources.
#pragma once

/// Folder of the texts, relative to the source tree.
inline constexpr const char* kBuiltinShaderFolder = "Runtime/Shaders/Core/BuiltinShaders";

inline constexpr const char* kBuiltinShaderFiles[] = {
    "Internal-ErrorShader.shader",       "Internal-Clear.shader",          "Sprites-Default.shader",
    "Internal-Colored.shader",           "Internal-BlitCopy.shader",       "Font.shader",
    "Internal-GUITexture.shader",        "Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader",
    "Internal-GUITextureBlit.shader",    "UI-Default.shader",              "Standard.shader",
    "Sprites-Lit.shader",                "Internal-Flare.shader",          "Internal-Halo.shader",
    "Particles-Additive.shader",         "Particles-AlphaBlended.shader",  "Internal-PrePassCollectShadows.shader",
    "Skybox-SixFaces.shader",
};
