// The text benchmarks' font: a dynamic DejaVu Sans of size 16 with a glyph texture on the engine's GL device,
// made once with the runtime the player starts (its main thread, statics, texture and font classes, the font
// library), and the file's bytes for peers that read it themselves.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Fonts/FontFaces.h"
#include "Runtime/Textures/Texture2D.h"
#include "bench/GLBenchDevice.h"

inline constexpr const char* kBenchFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr int kBenchFontSize = 16;

inline std::vector<char> ReadBenchFontFile()
{
    std::ifstream in(kBenchFontPath, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline TextRendering::Font& BenchFont()
{
    static TextRendering::Font* font = []
    {
        StartBenchDeviceGLES();
        // The main thread as the player starts it: with its temporary stack.
        SetMainThreadID();
        GetMemoryManager().AttachCurrentThread(0);
        CreateRuntimeStatics();
        if (Object::FindClassInfo(Texture2D::kClassID) == nullptr)
            RegisterClassInfo<Texture2D>();
        if (Object::FindClassInfo(TextRendering::Font::kClassID) == nullptr)
            RegisterClassInfo<TextRendering::Font>();
        Object::InitializeAllClasses();
        TextRenderingPrivate::StartFontLibrary();
        auto* made = static_cast<TextRendering::Font*>(
            Object::Produce(TextRendering::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        made->Reset();
        made->SetConvertCase(TextRendering::Font::kDynamicFontConvertCase);
        const std::vector<char> bytes = ReadBenchFontFile();
        made->SetFontData(bytes.data(), bytes.size());
        made->SetFontNames({"DejaVu Sans"});
        made->SetFontSize(kBenchFontSize);
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        made->SetTextureID(texture->GetInstanceID());
        made->LoadFontFaces();
        if (!made->RebuildGlyphAtlas())
        {
            std::fprintf(stderr, "the font's atlas was not built\n");
            std::exit(1);
        }
        return made;
    }();
    return *font;
}
