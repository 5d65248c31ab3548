// GC handles of managed wrappers and the internal-call table.
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"

using namespace ObjectTests;

namespace
{
// The fixture adds nothing to ObjectFixture. Its tests read the messages gathered by
// CapturedConsole and do not clear them in between, so each size check counts from the start of
// the test.
class StartupServicesTest : public ObjectFixture
{
};

// Two different functions let a lookup show which registration it found; the tests compare their
// addresses and do not call them.
void NativeA() {}
void NativeB() {}
} // namespace

TEST_F(StartupServicesTest, GCHandlesPinUntilFreedAndRejectUnknownHandles)
{
    ManagedEngineObject a{}, b{};
    uint32_t ha = NewScriptingGCHandle(&a);
    uint32_t hb = NewScriptingGCHandle(&b);
    EXPECT_NE(ha, 0u);
    EXPECT_NE(hb, 0u);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(GetScriptingGCHandleTarget(ha), &a);
    EXPECT_EQ(GetScriptingGCHandleTarget(hb), &b);
    // A null target gets 0, the same value that FreeScriptingGCHandle ignores quietly further
    // down.
    EXPECT_EQ(NewScriptingGCHandle(nullptr), 0u);

    FreeScriptingGCHandle(ha);
    EXPECT_EQ(GetScriptingGCHandleTarget(ha), nullptr);
    EXPECT_EQ(GetScriptingGCHandleTarget(hb), &b);
    EXPECT_TRUE(CapturedConsole().empty());

    // Freeing twice, or a handle never made, is reported and changes nothing; 0 is ignored quietly.
    FreeScriptingGCHandle(ha);
    FreeScriptingGCHandle(123456);
    FreeScriptingGCHandle(0);
    // One message comes from the second free of ha and one from 123456; the 0 adds none.
    EXPECT_EQ(CapturedConsole().size(), 2u);
    EXPECT_EQ(GetScriptingGCHandleTarget(hb), &b);
    FreeScriptingGCHandle(hb);
}

TEST_F(StartupServicesTest, InternalCallsAreFoundByTheirManagedName)
{
    RegisterInternalCall("QuarnEngine.GameObject::SetActive", reinterpret_cast<InternalCallFunction>(&NativeA));
    EXPECT_EQ(FindInternalCall("QuarnEngine.GameObject::SetActive"), reinterpret_cast<InternalCallFunction>(&NativeA));
    // The name lacks only its last letter, so a lookup that accepted a prefix would fail here.
    EXPECT_EQ(FindInternalCall("QuarnEngine.GameObject::SetActiv"), nullptr);
    EXPECT_EQ(FindInternalCall(nullptr), nullptr);
    // Registering a name again replaces its function, without a message.
    RegisterInternalCall("QuarnEngine.GameObject::SetActive", reinterpret_cast<InternalCallFunction>(&NativeB));
    EXPECT_EQ(FindInternalCall("QuarnEngine.GameObject::SetActive"), reinterpret_cast<InternalCallFunction>(&NativeB));
    EXPECT_TRUE(CapturedConsole().empty());

    // A null name and a null function are each reported, which makes the two messages counted
    // below.
    RegisterInternalCall(nullptr, reinterpret_cast<InternalCallFunction>(&NativeA));
    RegisterInternalCall("QuarnEngine.StartupTests::NotRegistered", nullptr);
    EXPECT_EQ(CapturedConsole().size(), 2u);
    EXPECT_EQ(FindInternalCall("QuarnEngine.StartupTests::NotRegistered"), nullptr);
}
