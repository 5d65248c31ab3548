// Parsing 1 MiB of shader text beside scanning the same bytes alone: the grammar's share of the work.
#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseShaderText.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseValues.h"
#include "Runtime/Shaders/Core/Lumenkit/ParsedShader.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderErrors.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderScanner.h"
#include "Runtime/Shaders/Core/Lumenkit/SubProgramApi.h"

namespace
{
// Two benchmarks read the same cached text, one through the full parser and one through the lexer
// alone. Both call Prepare before timing and report bytes processed, so their throughputs can be
// compared directly. The parse benchmark builds and destroys a shader in each iteration. The scan
// benchmark sets up by hand what the lexer needs: a string arena published through a global
// pointer, then a begin and end call around the token loop.
constexpr int32_t kGles3 = 11;

/// One shader of many sub-shaders, each a typical pass: state, tags, a texture stage and two sub-programs.
const std::string& MegabyteOfShaderText()
{
    // Built on first use and kept, so both benchmarks read identical bytes and repeated runs do
    // not rebuild the text.
    static const std::string text = [] {
        const std::string subShader = R"(
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    LOD 100
    Cull Off Lighting Off ZWrite Off
    Blend SrcAlpha OneMinusSrcAlpha, One OneMinusSrcAlpha
    Pass {
      Name "BASE"
      ZTest LEqual ColorMask RGB Offset -1, -1
      Stencil { Ref [_Stencil] Comp Equal Pass Keep }
      Program "vp" {
        SubProgram "gles " {
          Vector 0 [_Color]
          Matrix 4 [_Object2World] 3
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main () { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main () { gl_FragData[0] = _Color; }
#endif
"
        }
        SubProgram "gles3 " {
          Keywords { "FOG_ON" "SHADOWS_OFF" }
          Vector 0 [_Color]
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main () { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
"
        }
      }
      SetTexture [_MainTex] { combine texture * primary, texture }
    }
  }
)";
        // Opens the shader's outer brace, which the return below closes. The properties declared
        // here are those the sub-shaders refer to in brackets, apart from _Object2World.
        std::string out = "Shader \"Bench/Megabyte\" {\n  Properties {\n    _MainTex (\"Base\", 2D) = \"white\" { }\n"
                          "    _Color (\"Tint\", Color) = (1, 1, 1, 1)\n    _Stencil (\"Stencil\", Float) = 0\n  }\n";
        // Whole sub-shaders are appended until the size reaches 1,048,576 bytes, so the text ends
        // up slightly larger and never stops inside a block.
        while (out.size() < (1u << 20))
            out += subShader;
        return out + "  Fallback Off\n}\n";
    }();
    return text;
}

// The benchmark library may call a benchmark function several times while choosing an iteration
// count, so this can run repeatedly in one process.
void Prepare()
{
    InitPropertyNameRegistry();
    InitShaderKeywords();
    // The trailing space is part of the name and matches the SubProgram "gles3 " spelling in the
    // text.
    static const char* const kNames[] = {"gles3 "};
    SetDeviceShaderApiNames(kNames, 1);
}

void BM_ParseShaderText(benchmark::State& state)
{
    Prepare();
    const std::string& text = MegabyteOfShaderText();
    for (auto _ : state)
    {
        ShaderErrors errors;
        Lumenkit::ParsedShader* shader = Lumenkit::ParseShaderText(text.data(), text.size(), kGles3, errors);
        if (shader == nullptr)
            state.SkipWithError("the benchmark text did not parse");
        benchmark::DoNotOptimize(shader);
        // Inside the timed loop, so the result includes freeing the shader as well as building it.
        Lumenkit::DestroyParsedShader(shader);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseShaderText)->Unit(benchmark::kMillisecond);

/// The scanner alone over the same bytes, with the string arena a parse gives it.
void BM_ScanShaderText(benchmark::State& state)
{
    Prepare();
    const std::string& text = MegabyteOfShaderText();
    for (auto _ : state)
    {
        StackAllocator arena(32768, "ALLOC_TEMP_STRINGS");
        // The arena lives for one iteration, and the global must point at it before scanning
        // begins.
        Lumenkit::gParseStrings = &arena;
        BeginShaderScan(text.data(), text.size());
        int64_t tokens = 0;
        ShaderTokenValue value;
        for (int32_t token = ShaderLexer(&value); token != kTokEnd; token = ShaderLexer(&value))
        {
            // For these three kinds the token's text is released before the next ShaderLexer call
            // reuses the same value object.
            if (token == kTokIdentifier || token == kTokString || token == kTokPropertyReference)
                ReleaseShaderTokenText(value.text);
            ++tokens;
        }
        EndShaderScan();
        // Cleared before the arena goes out of scope at the end of the iteration, so the global
        // never points at a destroyed allocator.
        Lumenkit::gParseStrings = nullptr;
        // Keeps the count observable, so the compiler cannot discard it as unused.
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ScanShaderText)->Unit(benchmark::kMillisecond);
} // namespace
BENCHMARK_MAIN();
