// The process-wide manager context: slot class names, ClassID look-up and slot access.
#include "Runtime/Objects/Managers/ManagerContext.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/Object.h"

namespace
{
// Keeps one process-wide array of manager pointers and a parallel array of expected ClassIDs, both
// indexed by slot. The names below are matched to slots by position alone, so their order has to
// follow the ManagerSlot enum. InitializeClassIDs turns the names into ClassIDs, SetManagerInSlot
// fills slots, and the getters read them back, with GetManagerOfClassBySlot also checking the
// object's dynamic class. Slots hold plain pointers and own nothing, so a manager has to be taken
// out through RemoveManagerFromAllSlots before it dies, as GameManager::ReleaseBeforeDestroy does.
constexpr const char* kSlotClassNames[kManagerSlotCount] = {
    "PlayerSettings",
    "InputManager",
    "TagManager",
    "AudioManager",
    "ScriptMapper",
    "MonoManager",
    "GraphicsSettings",
    "TimeManager",
    "DelayedCallManager",
    "PhysicsManager",
    "BuildSettings",
    "QualitySettings",
    "ResourceManager",
    "NetworkManager",
    "MasterServerInterface",
    "NavMeshAreas",
    "Physics2DSettings",
    "QuarnAdsSettings",
    "ClusterInputManager",
    "RuntimeInitializeOnLoadManager",
    "CloudWebServicesManager",
    "QuarnAnalyticsManager",
    "QuarnConnectSettings",
    "SceneSettings",
    "RenderSettings",
    "LightmapSettings",
    "NavMeshSettings",
};

// Zero-initialized before any code runs: every slot starts empty.
ManagerContext gManagerContext;
/// Bit s: the manager in slot s was found of the wrong class and reported; cleared when the slot is set.
uint32_t gMistypedSlotsReported = 0;

bool IsValidSlot(int32_t slot, int32_t line)
{
    if (slot >= 0 && slot < kManagerSlotCount)
        return true;
    // The caller passes its own line so that the log entry points at the accessor that rejected
    // the slot.
    LogMessageAt(FormatString("Manager slot %d is out of range (0-%d)", slot, kManagerSlotCount - 1), line,
                 kLogModeError);
    return false;
}
} // namespace

const char* ManagerContext::GetSlotClassName(int32_t slot)
{
    return slot >= 0 && slot < kManagerSlotCount ? kSlotClassNames[slot] : nullptr;
}

void ManagerContext::InitializeClassIDs()
{
    // Static storage starts at 0, which a `>= 0` test would accept as a class, so each entry is
    // first set to -1.
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
        classIDs[slot] = -1;
    // Look-up order: the global slots before the level slots, the later global slots last.
    auto lookUp = [this](int32_t first, int32_t last) {
        for (int32_t slot = first; slot <= last; ++slot)
            classIDs[slot] = Object::ClassNameToClassID(kSlotClassNames[slot]);
    };
    lookUp(0, 18);
    lookUp(23, 26);
    lookUp(19, 22);
}

void InitManagerContext()
{
    gManagerContext.InitializeClassIDs();
}

ManagerContext& GetManagerContext()
{
    return gManagerContext;
}

Object* GetManagerBySlot(int32_t slot)
{
    return IsValidSlot(slot, __LINE__) ? gManagerContext.managers[slot] : nullptr;
}

Object* GetManagerPtrBySlot(int32_t slot)
{
    return GetManagerBySlot(slot);
}

Object* GetOptionalManagerBySlot(int32_t slot)
{
    return GetManagerBySlot(slot);
}

bool HasManagerInSlot(int32_t slot)
{
    return IsValidSlot(slot, __LINE__) && gManagerContext.managers[slot] != nullptr;
}

void SetManagerInSlot(int32_t slot, Object* manager)
{
    if (!IsValidSlot(slot, __LINE__))
        return;
    gManagerContext.managers[slot] = manager;
    // A new occupant gets its own report: for slot 13 this clears bit 13 (0x2000). The 27 slots
    // fit the 32-bit word.
    gMistypedSlotsReported &= ~(1u << slot);
}

Object* GetManagerOfClassBySlot(int32_t slot, ClassIDType classID)
{
    Object* manager = GetManagerBySlot(slot);
    if (manager == nullptr)
        return nullptr;
    const ClassIDType found = manager->GetDynamicClassID();
    if (classID >= 0 && IsDerivedFromClassID(found, classID))
        return manager;
    // The slot was range-checked above, so the shift is valid. Without this bit a mistyped network
    // manager would be logged on every UpdateNetworkManagers pass.
    if ((gMistypedSlotsReported & (1u << slot)) == 0)
    {
        gMistypedSlotsReported |= 1u << slot;
        ErrorStringObject(FormatString("The manager in slot %d is a '%s' where a '%s' is expected; it is not used.",
                                       slot, Object::ClassIDToClassName(found),
                                       classID >= 0 ? Object::ClassIDToClassName(classID)
                                                    : ManagerContext::GetSlotClassName(slot)),
                          manager->GetInstanceID());
    }
    return nullptr;
}

void RemoveManagerFromAllSlots(const Object* manager)
{
    if (manager == nullptr)
        return;
    // The loop runs on after a match because nothing stops one manager from occupying several
    // slots. Only addresses are compared; the object is not touched.
    for (Object*& slot : gManagerContext.managers)
    {
        if (slot == manager)
            slot = nullptr;
    }
}
