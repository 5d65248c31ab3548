/*
 * Loads the project's rendering settings and hands them to the renderer. The Transfer templates
 * define the stored layout by the order of their calls, Reset gives the defaults, and the free
 * functions find the manager through its context slot and warm up its shader collections.
 */
#include "Runtime/Camera/Rendering/GraphicsSettings.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

// The mode is transferred before the shader although the struct declares them the other way round;
// the stored data follows this order.
template <class TransferFunction> void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Shader, "m_Shader");
}

// The alignment after the single bool keeps whatever is transferred next on an aligned position.
template <class TransferFunction> void PlatformShaderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(useScreenSpaceShadows, "useScreenSpaceShadows");
    transfer.Align();
}

GraphicsSettings::GraphicsSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

GraphicsSettings::~GraphicsSettings() = default;

// Touches only the modes and the shadow flag; shader references and both lists keep their
// contents.
void GraphicsSettings::Reset()
{
    GlobalGameManager::Reset();
    m_Deferred.m_Mode = 1;
    m_DeferredReflections.m_Mode = 1;
    m_LegacyDeferred.m_Mode = 1;
    m_ShaderSettings.useScreenSpaceShadows = false;
}

template <class TransferFunction> void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(5);
    GlobalGameManager::Transfer(transfer);
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
    transfer.Transfer(m_ShaderSettings, "m_ShaderSettings");
}

QUARN_DEFINE_OBJECT_TRANSFERS(GraphicsSettings)

const BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int which) const
{
    // Any value other than 0 and 1 selects the legacy settings, so 2 isn't checked.
    return which == 0 ? m_Deferred : which == 1 ? m_DeferredReflections : m_LegacyDeferred;
}

BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int which)
{
    return which == 0 ? m_Deferred : which == 1 ? m_DeferredReflections : m_LegacyDeferred;
}

void GraphicsSettings::WarmupPreloadedShaders()
{
    // A copy: resolving a collection may load objects.
    const CollectionList collections = m_PreloadedShaders;
    // A reference that doesn't resolve converts to null and is skipped.
    for (const PPtr<ShaderVariantCollection>& reference : collections)
        if (ShaderVariantCollection* collection = reference)
            ShaderVariantCollection::WarmUp(*collection);
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    Object* manager = GetManagerPtrBySlot(kGraphicsSettingsSlot);
    // The slot holds a plain Object, so the class is checked before the static cast; a wrong class
    // counts as no manager.
    if (manager == nullptr || !IsDerivedFromClassID(manager->GetClassID(), GraphicsSettings::kClassID))
        return nullptr;
    return static_cast<GraphicsSettings*>(manager);
}

void WarmupPreloadedShadersAtStartup()
{
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        settings->WarmupPreloadedShaders();
}

QUARN_REGISTER_CLASS(GraphicsSettings, GraphicsSettings, nullptr, nullptr, nullptr)

void RegisterClassRecord_Camera();

void RegisterCameraRenderingClasses()
{
    RegisterClassRecord_Camera();           // 20
    RegisterClassRecord_GraphicsSettings(); // 30
}
