/*
 * Holds a variant's code until the first EnsureGpuProgram call that succeeds, then keeps just the
 * GPU program with its parameters and channels. The constructor compiles nothing, and the
 * destructor hands the GPU program back to the device.
 */
#include "Runtime/Shaders/Rendering/SubProgram.h"

#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Programs/GpuProgram.h"
#include "Runtime/Gfx/Core/Programs/SubProgramDeleter.h"

namespace Lumenkit
{
namespace
{
void DeleteLumenkitSubProgram(SubProgram* subProgram)
{
    QuarnDelete(subProgram, kMemShader);
}
} // namespace

void InstallSubProgramDeleter()
{
    SetSubProgramDeleter(&DeleteLumenkitSubProgram);
}

SubProgram::SubProgram(int32_t programType, const uint8_t* code, size_t codeSize, const ShaderKeywordSet& keywords,
                       const std::string& name, GpuProgramParameters::NameList* propertyNames)
    : m_Keywords(keywords), m_ProgramType(programType), m_Name(name), m_PropertyNames(propertyNames)
{
    InstallSubProgramDeleter();
    // With a size of 0, `code` is not touched and may be null.
    if (codeSize != 0)
        m_Code.assign(code, code + codeSize);
}

SubProgram::~SubProgram()
{
    if (m_GpuProgram != nullptr)
        GetRealGfxDevice().DestroyGpuProgram(m_GpuProgram);
}

void SubProgram::EnsureGpuProgram()
{
    // A failed creation leaves the pointer null and keeps the code and name, so the next call
    // tries again.
    if (m_GpuProgram != nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const std::string source(reinterpret_cast<const char*>(m_Code.data()), m_Code.size());
    CreateGpuProgramOutput output;
    m_GpuProgram = device.CreateGpuProgram(m_ProgramType, source, output);
    if (m_GpuProgram != nullptr)
        device.SetGpuProgramName(m_GpuProgram, m_Name.c_str());
    // Tables the device built replace those filled in from the parsed data, even when no program
    // came back.
    if (output.params != nullptr && output.params != &m_Params)
        m_Params = *output.params;
    if (output.channels != nullptr)
        m_Channels = *output.channels;
    if (m_GpuProgram != nullptr)
    {
        // From here on GetCode and GetName return empty values.
        m_Code = dynamic_array<uint8_t>(kMemShader);
        m_Name.clear();
        m_Name.shrink_to_fit();
    }
}
} // namespace Lumenkit
