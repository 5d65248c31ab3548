// A null device that compiles test programs: code starting with "bad" makes a program the device refuses,
// other code a supported one. It records the programs and state objects a pass binds.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Gfx/Core/Programs/GpuProgram.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Rendering/Program.h"
#include "Runtime/Shaders/Rendering/SubProgram.h"

// Its support flag and kind are fixed on construction, and applying it does nothing, so tests can
// run without a real graphics API.
class TestGpuProgram : public GpuProgram
{
public:
    TestGpuProgram(bool supported, int kind, std::string code) : code(std::move(code))
    {
        m_NotSupported = !supported;
        m_Kind = kind;
    }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    std::string code;
};

class ShaderRuntimeTestDevice : public NullGfxDevice
{
public:
    explicit ShaderRuntimeTestDevice(GfxDeviceRenderer renderer = kGfxRendererOpenGLES3x) : NullGfxDevice(renderer)
    {
        // Makes this object the global device until its destructor sets that to null. A device
        // installed earlier is not restored, so only one should be alive at a time.
        SetGfxDevice(this);
    }
    ~ShaderRuntimeTestDevice() override { SetGfxDevice(nullptr); }

    GpuProgram* CreateGpuProgram(ShaderGpuProgramType, const std::string& source, CreateGpuProgramOutput&) override
    {
        // Counts refused programs too.
        ++created;
        // Searching backwards from position 0 can match only at the start, so these are prefix
        // tests: "badge" would be refused, "not bad" would not.
        return new TestGpuProgram(source.rfind("bad", 0) != 0, source.rfind("kind6", 0) == 0 ? 6 : 1, source);
    }
    void SetShadersThreadable(GpuProgram* const programs[], const GpuProgramParameters*[],
                              const uint8_t* const[]) override
    {
        // Copies six entries, so the caller's array must hold at least that many.
        bound.assign(programs, programs + 6);
    }
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override
    {
        // Remembers the pointer for the test, then lets the base class handle the call as usual.
        stencil = state;
        NullGfxDevice::SetStencilState(state, stencilRef);
    }

    int created = 0;
    std::vector<GpuProgram*> bound;
    const DeviceStencilState* stencil = nullptr;
};

/// A sub-program of `code` for the space-separated `keywords`.
inline Lumenkit::SubProgram* MakeTestSubProgram(const std::string& code, const char* keywords)
{
    ShaderKeywordSet set;
    ShaderKeywordSetFromString(keywords, set);
    // Nothing is compiled here; a "bad" source is refused only by EnsureGpuProgram or a lookup.
    return QUARN_NEW(Lumenkit::SubProgram, kMemShader)(
        5, reinterpret_cast<const uint8_t*>(code.data()), code.size(), set, "Test/Shader", nullptr);
}

/// A program of one sub-program per (code, keywords) pair.
inline Lumenkit::Program* MakeTestProgram(int stage, const std::vector<std::pair<std::string, const char*>>& variants)
{
    // Variants keep the order of the list, which decides ties, and the caller must release the
    // program.
    Lumenkit::Program* program = QUARN_NEW(Lumenkit::Program, kMemShader)(int(variants.size()), stage);
    for (const auto& v : variants)
        program->AddSubProgram(MakeTestSubProgram(v.first, v.second));
    return program;
}

inline ShaderKeywordSet Keywords(const char* text)
{
    // Empty text gives the empty set, which tests use to ask for no keywords.
    ShaderKeywordSet set;
    ShaderKeywordSetFromString(text, set);
    return set;
}
