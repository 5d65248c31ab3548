// GraphicsSettings: the global manager of project-wide rendering settings: the built-in shaders of the
// deferred paths, the shaders the build always carries, the shader variant collections warmed up when graphics
// start, and whether directional shadows are collected in screen space. The player only loads it.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"

/// A built-in shader of a render path; stored as the mode, then the shader.
struct BuiltinShaderSettings
{
    QUARN_TRANSFER_TYPE("BuiltinShaderSettings")
    PPtr<Shader> m_Shader;
    /// 0 turns deferred reflections off; the other paths use the shader whatever the mode.
    int32_t m_Mode = 1;
};

struct PlatformShaderSettings
{
    QUARN_TRANSFER_TYPE("PlatformShaderSettings")
    bool useScreenSpaceShadows = false;
};

class GraphicsSettings : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(GraphicsSettings, GlobalGameManager)

public:
    using ShaderList = std::vector<PPtr<Shader>, stl_allocator<PPtr<Shader>, kMemRenderer>>;
    using CollectionList =
        std::vector<PPtr<ShaderVariantCollection>, stl_allocator<PPtr<ShaderVariantCollection>, kMemRenderer>>;

    GraphicsSettings(MemoryLabel label, ObjectCreationMode mode);
    ~GraphicsSettings() override;

    /// The three modes 1, screen-space shadows off.
    void Reset() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// 0 deferred shading, 1 deferred reflections, 2 legacy deferred lighting.
    const BuiltinShaderSettings& GetBuiltinShaderSettings(int which) const;
    BuiltinShaderSettings& GetBuiltinShaderSettings(int which);

    /// Warms up every preloaded collection that resolves; a collection already warm is left alone.
    void WarmupPreloadedShaders();

    ShaderList m_AlwaysIncludedShaders;
    CollectionList m_PreloadedShaders;
    PlatformShaderSettings m_ShaderSettings;

private:
    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_LegacyDeferred;
};

/// The manager of its manager-context slot, or null before the global managers are loaded.
GraphicsSettings* GetGraphicsSettingsPtr();
/// Warms up the preloaded collections of the loaded settings; nothing without them (graphics start-up).
void WarmupPreloadedShadersAtStartup();

/// Adds the records of Camera and GraphicsSettings to the class driver's list.
void RegisterCameraRenderingClasses();
