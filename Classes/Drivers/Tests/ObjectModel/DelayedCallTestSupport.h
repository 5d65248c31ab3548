// Test support: the time manager and the delayed-call manager produced and installed in their manager slots,
// as the tests of delayed calls and delayed destruction need them.
#pragma once

#include <gtest/gtest.h>

#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Player/TimeManager.h"

namespace ObjectTests
{
/// Registers the time manager's class, produces both managers, puts them in their slots of a fresh manager
/// context and makes the time manager the clock source. Call it with ASSERT_NO_FATAL_FAILURE.
inline void InstallDelayedCallManagers(TimeManager*& time, DelayedCallManager*& manager)
{
    RegisterClassInfo<TimeManager>();
    Object::InitializeAllClasses();
    InitManagerContext();
    time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager = static_cast<DelayedCallManager*>(
        Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(time, nullptr);
    ASSERT_NE(manager, nullptr);
    SetManagerInSlot(kTimeManagerSlot, time);
    SetManagerInSlot(kDelayedCallManagerSlot, manager);
    InstallTimeManagerClockSource();
}
} // namespace ObjectTests
