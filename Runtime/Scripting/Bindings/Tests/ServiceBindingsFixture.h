// Fixture of the tests of the service bindings (time, input, application, scenes): the scripting fixture with
// every core binding registered, and the managers those bindings read put into their slots.
#pragma once

#include <string>

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"

namespace BindingTests
{
class ServiceBindingsFixture : public ScriptingTests::ScriptingFixture
{
protected:
    void SetUp() override
    {
        ScriptingFixture::SetUp();
        RegisterAllInternalCalls();
    }
    void TearDown() override
    {
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            if (m_Filled[slot])
                SetManagerInSlot(slot, nullptr);
        ScriptingFixture::TearDown();
    }

    /// A new manager of the class in its slot (deleted with every other object at the end).
    template <class Manager>
    Manager* InstallManager(int32_t slot)
    {
        auto* manager = static_cast<Manager*>(Object::Produce(Manager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_NE(manager, nullptr);
        manager->Reset();
        manager->AwakeAfterLoad(0);
        SetManagerInSlot(slot, manager);
        m_Filled[slot] = true;
        return manager;
    }
    void ClearSlot(int32_t slot) { SetManagerInSlot(slot, nullptr); }

private:
    bool m_Filled[kManagerSlotCount] = {};
};

/// How many captured log entries are exactly the text with the mode.
inline int CountLoggedExactly(const std::string& text, int32_t mode)
{
    int count = 0;
    for (const ScriptingTests::LoggedEntry& entry : ScriptingTests::LoggedEntries())
        if (entry.message == text && entry.mode == mode)
            ++count;
    return count;
}
} // namespace BindingTests
