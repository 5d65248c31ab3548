/*
 * Serializes the build's settings and finds the loaded instance through its manager slot. One
 * Transfer template serves the reading, writing, type-tree and remapping passes, so the order of
 * its calls fixes the data layout.
 */
#include "Runtime/Loading/BuildSettings.h"

#include "Runtime/Core/Utilities/VersionNumber.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

BuildSettings::~BuildSettings() = default;

uint32_t BuildSettings::GetEngineVersionNumber() const
{
    return VersionStringToNumber(m_Version.c_str());
}

template <class TransferFunction> void BuildSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    // The fields below are strings, numbers and a flag; with no object references among them, a
    // remapping pass has nothing to do after the base class.
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        transfer.Transfer(scenes, "scenes");
        transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
        transfer.Transfer(m_Version, "m_Version");
        transfer.Align();
        transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
        transfer.Align();
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(BuildSettings)

BuildSettings* GetBuildSettingsPtr()
{
    Object* manager = GetManagerPtrBySlot(kBuildSettingsSlot);
    // The start-up load stores a slot's object before checking its class, so the slot may hold
    // something else; this test makes the cast below valid.
    if (manager == nullptr || manager->GetDynamicClassID() != BuildSettings::kClassID)
        return nullptr;
    return static_cast<BuildSettings*>(manager);
}

QUARN_REGISTER_CLASS(BuildSettings, BuildSettings, nullptr, nullptr, nullptr)

void RegisterBuildSettingsClass()
{
    RegisterClassRecord_BuildSettings();
}
