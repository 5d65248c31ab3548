// Start-up loading of the global game managers: the manager of slot s is the object with local ID s + 1
// of the managers file.
#include "Runtime/Loading/GameManagerLoading.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

namespace
{
/// Slots loaded before the graphics device exists, in load order.
constexpr int32_t kStartupSlots[] = {kPlayerSettingsSlot,  kInputManagerSlot,    kBuildSettingsSlot,
                                     kGraphicsSettingsSlot, kQualitySettingsSlot, kRuntimeInitializeOnLoadManagerSlot};
/// Slots of the global managers; the level managers above them come from the active scene.
constexpr int32_t kGlobalManagerSlotCount = kFirstLevelManagerSlot;

/// The object of (path, local ID), loaded when needed; null without a persistent manager or a path, or when
/// nothing loads.
Object* ResolveLocalObject(const char* path, int64_t localID)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr || path == nullptr)
        return nullptr;
    return Object::IDToPointer(manager->PathAndLocalIDToInstanceID(path, localID));
}

/// The error naming a slot left without a manager of its class.
std::string FailedToLoadText(const char* className, int32_t slot)
{
    return FormatString("Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or built "
                        "with mismatching\r\neditor and platform support versions.",
                        className, int(slot));
}

/// Resolves the manager of a slot and stores it (or null) there.
Object* LoadManagerIntoSlot(const char* path, int32_t slot)
{
    Object* manager = ResolveLocalObject(path, int64_t(slot) + 1);
    SetManagerInSlot(slot, manager);
    return manager;
}

/// Like LoadManagerIntoSlot, but an object of another class than the slot's is refused with an error and the
/// slot stays empty: every reader of a slot takes its object for the slot's class, and the teardown deletes
/// the managers through their slots, after every other object.
void LoadTypedManagerIntoSlot(const char* path, int32_t slot, ClassIDType expected)
{
    Object* manager = ResolveLocalObject(path, int64_t(slot) + 1);
    if (manager != nullptr && !IsDerivedFromClassID(manager->GetClassID(), expected))
    {
        ErrorString(FailedToLoadText(Object::ClassIDToClassName(expected), slot));
        manager = nullptr;
    }
    SetManagerInSlot(slot, manager);
}
} // namespace

std::string LoadStartupGameManagers(const char* managersPath)
{
    const ManagerContext& context = GetManagerContext();
    for (int32_t slot : kStartupSlots)
    {
        Object* manager = LoadManagerIntoSlot(managersPath, slot);
        const ClassIDType expected = context.classIDs[slot];
        if (manager != nullptr && expected != -1 && IsDerivedFromClassID(manager->GetClassID(), expected))
            continue;
        // A class this build lacks is named as the slot knows it.
        const char* name = expected != -1 ? Object::ClassIDToClassName(expected) : ManagerContext::GetSlotClassName(slot);
        return FailedToLoadText(name, slot);
    }
    return std::string();
}

std::string LoadGameManagersAndPreloadData(const char* managersPath, const char* assetsPath, uint32_t slotMask)
{
    const ManagerContext& context = GetManagerContext();
    for (int32_t slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        if ((slotMask & (1u << slot)) != 0 && context.classIDs[slot] != -1)
            LoadTypedManagerIntoSlot(managersPath, slot, context.classIDs[slot]);

    Object* preload = ResolveLocalObject(assetsPath, 1);
    if (preload == nullptr || !IsDerivedFromClassID(preload->GetClassID(), PreloadData::kClassID))
        return "PreloadData is missing. It should always be there.";

    PersistentManager& manager = GetPersistentManager();
    const dynamic_array<PPtr<Object>>& assets = static_cast<PreloadData*>(preload)->GetAssets();
    dynamic_array<InstanceID> ids(kMemTempJobAlloc);
    if (!ids.reserve(assets.size()))
        return "PlayerInitEngineGraphics: Loading game manager assets failed";
    for (const PPtr<Object>& asset : assets)
        ids.push_back(asset.GetInstanceID());
    LoadProgress progress;
    manager.LoadObjectBatch(ids.data(), int32_t(ids.size()), progress);

    if (manager.LoadFileCompletely(assetsPath) != 0)
        return "PlayerInitEngineGraphics: Loading game manager assets failed";
    manager.ReserveInstanceIDRanges();
    return std::string();
}
