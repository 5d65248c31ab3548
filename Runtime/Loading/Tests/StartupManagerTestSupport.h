// Stand-ins of the six start-up game managers for tests: global manager classes without fields of their
// own, under the ClassIDs and slot names the manager context expects.
#pragma once

#include <utility>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"

namespace StartupManagerTests
{
/// A global manager reporting the ClassID it stands in for; it stores no fields.
template <ClassIDType ID> class TestManager : public GlobalGameManager
{
public:
    TestManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return ID; }
};

template <ClassIDType ID> Object* ProduceTestManager(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(TestManager<ID>), 16, label, 0, "", __LINE__);
    return new (memory) TestManager<ID>(label, mode);
}

/// Registers the stand-in of ClassID `ID` below GlobalGameManager under the class name of slot `kSlot`.
template <ClassIDType ID, int32_t kSlot> void RegisterTestManager()
{
    // The real manager class, when this build has it, is used instead.
    if (Object::FindClassInfo(ID) != nullptr)
        return;
    Object::RegisterClass(ID, GlobalGameManager::kClassID, ManagerContext::GetSlotClassName(kSlot),
                          int32_t(sizeof(TestManager<ID>)), &ProduceTestManager<ID>, false);
}

/// Registers all six stand-ins now (the class registry exists and GlobalGameManager is registered).
inline void RegisterStartupManagers()
{
    RegisterTestManager<129, 0>();
    RegisterTestManager<13, 1>();
    RegisterTestManager<141, 10>();
    RegisterTestManager<30, 6>();
    RegisterTestManager<47, 11>();
    RegisterTestManager<300, 19>();
}

/// Leaves the six stand-ins to the class driver's start-up registration, run in ascending ClassID order.
inline void AddStartupManagerRegistrations()
{
    if (GetClassRegistrationRecord(13) != nullptr && GetClassRegistrationRecord(13)->registerClass != nullptr)
        return;
    AddClassRegistrationCallback(13, &RegisterTestManager<13, 1>, nullptr, nullptr, nullptr);
    AddClassRegistrationCallback(30, &RegisterTestManager<30, 6>, nullptr, nullptr, nullptr);
    AddClassRegistrationCallback(47, &RegisterTestManager<47, 11>, nullptr, nullptr, nullptr);
    AddClassRegistrationCallback(129, &RegisterTestManager<129, 0>, nullptr, nullptr, nullptr);
    AddClassRegistrationCallback(141, &RegisterTestManager<141, 10>, nullptr, nullptr, nullptr);
    AddClassRegistrationCallback(300, &RegisterTestManager<300, 19>, nullptr, nullptr, nullptr);
}

/// (slot, ClassID) of the six start-up managers, in the order they are loaded.
inline const std::vector<std::pair<int32_t, ClassIDType>> kStartupManagers = {
    {0, 129}, {1, 13}, {10, 141}, {6, 30}, {11, 47}, {19, 300},
};
} // namespace StartupManagerTests
