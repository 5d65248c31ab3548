// ManagerContext: the process-wide table of 27 manager slots through which every subsystem finds its game
// manager, with the ClassID each slot expects.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;

/// Slot indices of the manager context. Slots 0-22 hold global managers, 23-26 the active scene's level managers.
enum ManagerSlot : int32_t
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kMonoManagerSlot = 5,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kPhysicsManagerSlot = 9,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kNavMeshAreasSlot = 15,
    kPhysics2DSettingsSlot = 16,
    kQuarnAdsSettingsSlot = 17,
    kClusterInputManagerSlot = 18,
    kRuntimeInitializeOnLoadManagerSlot = 19,
    kCloudWebServicesManagerSlot = 20,
    kQuarnAnalyticsManagerSlot = 21,
    kQuarnConnectSettingsSlot = 22,
    kSceneSettingsSlot = 23,
    kRenderSettingsSlot = 24,
    kLightmapSettingsSlot = 25,
    kNavMeshSettingsSlot = 26,
    kManagerSlotCount = 27,
    /// First slot of the level managers.
    kFirstLevelManagerSlot = kSceneSettingsSlot,
};

struct ManagerContext
{
    /// The manager in each slot; null when not loaded.
    Object* managers[kManagerSlotCount];
    /// The ClassID each slot expects; -1 when no class of the slot's name is registered.
    ClassIDType classIDs[kManagerSlotCount];

    /// Sets every expected ClassID to -1, then looks each slot's class name up in the class registry.
    void InitializeClassIDs();

    /// The class name the slot's manager is registered under; null for a slot out of range.
    static const char* GetSlotClassName(int32_t slot);
};

/// InitializeClassIDs on the process-wide context; called once the classes are registered.
void InitManagerContext();
ManagerContext& GetManagerContext();

/// The manager in the slot; null when not loaded or when the slot is out of range (logged).
Object* GetManagerBySlot(int32_t slot);
Object* GetManagerPtrBySlot(int32_t slot);
/// The form used for the slots whose managers may be absent (physics, network, master server).
Object* GetOptionalManagerBySlot(int32_t slot);
/// The manager in the slot when its class is `classID` or derives from it; null when the slot is empty, when
/// `classID` is -1, or when the slot holds a manager of another class (logged once until the slot is set
/// again). Typed accessors use it before they cast.
Object* GetManagerOfClassBySlot(int32_t slot, ClassIDType classID);
bool HasManagerInSlot(int32_t slot);
/// Stores the manager in the slot; null empties it. A slot out of range is logged and ignored.
void SetManagerInSlot(int32_t slot, Object* manager);
/// Empties every slot that holds `manager`.
void RemoveManagerFromAllSlots(const Object* manager);
