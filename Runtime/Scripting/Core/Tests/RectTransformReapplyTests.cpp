// The rect transforms' reapply call as the scripting layer installs it with its services: the managed
// RectTransform.SendReapplyDrivenProperties gets the transform's managed object, only while a scripting
// manager is loaded, and an exception it raises is logged with the transform.
#include <gtest/gtest.h>

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/Tests/RectTransformReapplyNatives.h"
#include "Runtime/Scripting/Core/Tests/RectTransformTestsClasses.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"

// The directive below stays within this file's namespace: a jumbo unit shares the global one.
namespace RectTransformReapplyCases
{
using namespace ScriptingTests;
using Quarn::UI::RectTransform;

namespace
{
class RectTransformReapplyTest : public ScriptingFixture
{
protected:
    void SetUp() override
    {
        ScriptingFixture::SetUp();
        RectTransformReapplyTests::GetRectTransformTestsClasses();
        rect = static_cast<RectTransform*>(
            Object::Produce(RectTransform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(rect, nullptr);
        RectTransformReapplyRecords::TakeReappliedInstanceIDs();
        RectTransformReapplyRecords::gRaiseOnReapply = false;
    }

    void TearDown() override
    {
        RectTransformReapplyRecords::gRaiseOnReapply = false;
        if (manager != nullptr)
            Object::DeleteObject(manager);
        ScriptingFixture::TearDown();
    }

    /// A scripting manager in its slot that loaded the engine image and the one with RectTransform.
    void LoadScriptingManager()
    {
        manager =
            static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(manager, nullptr);
        manager->GetAssemblyNames().emplace_back("QuarnEngine.dll");
        manager->GetAssemblyNames().emplace_back("RectTransformTests.dll");
        manager->LoadAssemblies();
        LookUpCoreScriptingClasses(manager->GetCoreScriptingClasses());
        manager->MapNativeClassesToScriptingClasses();
        ASSERT_TRUE(HasManagerInSlot(kMonoManagerSlot));
        ClearLoggedEntries();
    }

    RectTransform* rect = nullptr;
    MonoManager* manager = nullptr;
};

TEST_F(RectTransformReapplyTest, AwakeningAndDeactivationHandTheTransformToScriptsOnlyWithTheScriptingManager)
{
    rect->AwakeAfterLoad(0);
    rect->Deactivate(0);
    EXPECT_TRUE(RectTransformReapplyRecords::TakeReappliedInstanceIDs().empty());
    EXPECT_EQ(rect->GetScriptingWrapper(), nullptr);

    LoadScriptingManager();
    rect->AwakeAfterLoad(0);
    rect->Deactivate(1);
    EXPECT_EQ(RectTransformReapplyRecords::TakeReappliedInstanceIDs(),
              (std::vector<int32_t>{rect->GetInstanceID(), rect->GetInstanceID()}));
    // The managed object was made for the call, of the managed class of rect transforms.
    ASSERT_NE(rect->GetScriptingWrapper(), nullptr);
    EXPECT_EQ(GetScriptingObjectClass(rect->GetScriptingWrapper()),
              RectTransformReapplyTests::GetRectTransformTestsClasses().RectTransform);
    EXPECT_TRUE(LoggedEntries().empty());
}

TEST_F(RectTransformReapplyTest, ExceptionOfTheScriptsIsLoggedWithTheTransform)
{
    LoadScriptingManager();
    RectTransformReapplyRecords::gRaiseOnReapply = true;
    rect->AwakeAfterLoad(0);
    EXPECT_EQ(RectTransformReapplyRecords::TakeReappliedInstanceIDs(), std::vector<int32_t>{rect->GetInstanceID()});
    ASSERT_EQ(CountLogged("reapply failed"), 1);
    for (const LoggedEntry& entry : LoggedEntries())
    {
        if (entry.message.find("reapply failed") != std::string::npos)
        {
            EXPECT_EQ(entry.instanceID, rect->GetInstanceID());
        }
    }
}
} // namespace

} // namespace RectTransformReapplyCases
