// The program factory by type and renderer.
#include "Runtime/Gfx/Core/Programs/GpuProgram.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"

namespace
{
// Null until SetGlslGpuProgramFactory is called; until then types 2 to 8 give no program.
GlslGpuProgramFactory g_GlslFactory = nullptr;

bool IsOpenGL(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

/// Whether an OpenGL device of this level runs GLSL programs of `type` (2..8).
bool GLRuns(const GraphicsCapsGLES& gles, int type)
{
    // The ES types are accepted by level or by a compatibility flag, the core types by level
    // alone. At level 9 GLCore32 and GLCore41 run but GLCore43, which starts at 11, does not;
    // GLES3 runs there only with `hasES3Compatibility`.
    const int level = gles.glesLevel;
    switch (type)
    {
    case kGpuProgramGLES31AEP:
        return level == 4 || gles.hasES31Compatibility;
    case kGpuProgramGLES31:
        return (level >= 3 && level <= 4) || gles.hasES31Compatibility;
    case kGpuProgramGLES3:
        return (level >= 2 && level <= 4) || gles.hasES3Compatibility;
    case kGpuProgramGLES:
        return (level >= 1 && level <= 4) || gles.hasES2Compatibility;
    case kGpuProgramGLCore32:
        return level >= 6 && level <= 13;
    case kGpuProgramGLCore41:
        return level >= 9 && level <= 13;
    case kGpuProgramGLCore43:
        return level >= 11 && level <= 13;
    default:
        return false;
    }
}
} // namespace

// The output owns both objects, so a pointer read from its fields dies with it unless the field is
// set to null first.
CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    delete params;
    delete channels;
}

// Creation is put off to the first call, so a null `params` field means that no table was asked
// for.
GpuProgramParameters& CreateGpuProgramOutput::GetParams()
{
    if (params == nullptr)
        params = new GpuProgramParameters;
    return *params;
}

VertexChannelMap& CreateGpuProgramOutput::GetChannels()
{
    if (channels == nullptr)
        channels = new VertexChannelMap;
    return *channels;
}

void SetGlslGpuProgramFactory(GlslGpuProgramFactory factory)
{
    g_GlslFactory = factory;
}

GpuProgram* CreateGpuProgramFor(GfxDeviceRenderer renderer, const GraphicsCapsGLES& gles, int type,
                                const std::string& source, CreateGpuProgramOutput& out)
{
    // Types 1 and 9 to 22 lie inside the accepted range, so they pass without a warning and reach
    // the silent null at the end.
    if (type <= kGpuProgramNone || type > kGpuProgramMetalFS)
    {
        WarningString("GpuProgram creation error: shader program type is unrecognised. You might have a precompiled "
                      "shader asset from an old Quarn version.");
        return nullptr;
    }
    if (type >= kGpuProgramGLES31AEP && type <= kGpuProgramGLCore43)
    {
        // The three tests share one silent null, so a caller cannot tell a missing factory from a
        // type the device does not run.
        if (!IsOpenGL(renderer) || !GLRuns(gles, type) || g_GlslFactory == nullptr)
            return nullptr;
        return g_GlslFactory(type, source, out);
    }
    // Legacy and other platforms' types never run here; Metal programs come from the Metal back end.
    return nullptr;
}

GpuProgram* CreateGpuProgram(int type, const std::string& source, CreateGpuProgramOutput& out)
{
    return CreateGpuProgramFor(GetRealGfxDevice().GetRenderer(), GetGraphicsCaps().gles, type, source, out);
}

// False does not promise that a program can be made: out-of-range types such as 0 and 25 and the
// none renderer also give false, and a missing GLSL factory is not considered. Types 1 and 9 to 22
// give true on every other renderer.
bool IsGpuProgramTypeUnsupportedFor(GfxDeviceRenderer renderer, const GraphicsCapsGLES& gles, int type)
{
    if (renderer == kGfxRendererNone || type <= kGpuProgramNone || type > kGpuProgramMetalFS)
        return false;
    if (type == kGpuProgramMetalVS || type == kGpuProgramMetalFS)
        return renderer != kGfxRendererMetal;
    if (type >= kGpuProgramGLES31AEP && type <= kGpuProgramGLCore43)
        return !(IsOpenGL(renderer) && GLRuns(gles, type));
    return true;
}

bool IsGpuProgramTypeUnsupported(int type)
{
    return IsGpuProgramTypeUnsupportedFor(GetGfxDevice().GetRenderer(), GetGraphicsCaps().gles, type);
}
