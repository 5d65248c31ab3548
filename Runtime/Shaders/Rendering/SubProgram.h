// Lumenkit::SubProgram: one compiled variant of a pass's program for one stage, with its parameter table, its
// vertex channel map and the GPU program made from its code on first use.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywordSet.h"

class GpuProgram;

namespace Lumenkit
{
class SubProgram
{
public:
    /// A variant of `programType` compiled from `code` for `keywords`; `name` is the shader's name.
    SubProgram(int32_t programType, const uint8_t* code, size_t codeSize, const ShaderKeywordSet& keywords,
               const std::string& name, GpuProgramParameters::NameList* propertyNames);
    /// Destroys the GPU program through the device; reached through GfxDevice::DestroySubProgram.
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    /// Creates the GPU program when there is none: its name is set on the device, a parameter table or channel
    /// map built while compiling replaces this one's, and the code and name are released once it exists.
    void EnsureGpuProgram();

    GpuProgramParameters& GetParams() { return m_Params; }
    const GpuProgramParameters& GetParams() const { return m_Params; }
    VertexChannelMap& GetChannels() { return m_Channels; }
    const VertexChannelMap& GetChannels() const { return m_Channels; }
    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    int32_t GetProgramType() const { return m_ProgramType; }
    const dynamic_array<uint8_t>& GetCode() const { return m_Code; }
    const std::string& GetName() const { return m_Name; }
    /// The pass's list of the non-built-in properties its programs read (may be null).
    GpuProgramParameters::NameList* GetPropertyNames() const { return m_PropertyNames; }

private:
    GpuProgramParameters m_Params;
    VertexChannelMap m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
    ShaderKeywordSet m_Keywords;
    int32_t m_ProgramType;
    dynamic_array<uint8_t> m_Code{kMemShader};
    std::string m_Name;
    GpuProgramParameters::NameList* m_PropertyNames;
};

/// Installs the deleter devices use for DestroySubProgram (done when the first sub-program is made).
void InstallSubProgramDeleter();
} // namespace Lumenkit
