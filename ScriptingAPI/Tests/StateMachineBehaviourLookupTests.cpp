// The script methods of state machine behaviours as a class's script cache finds them: overrides of the
// accepted parameter lists are found, the base's empty bodies never, a method of that name with other
// parameter types counts as absent, another parameter count is taken as found, and an inherited override is
// found in the base.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Animation/Animator/AnimationScriptClasses.h"
#include "Runtime/Animation/Animator/StateMachineBehaviourLookups.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "ScriptingAPI/Tests/StateMachine/StateMachineScripts.h"

using namespace EngineApiTests;
namespace machinescripts = StateMachineScripts;

namespace
{
class StateMachineBehaviourLookup : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        machinescripts::GetStateMachineScriptsClasses();
        m_Manager->GetAssemblyNames().emplace_back("StateMachineScripts.dll");
        m_Manager->LoadAssemblies();
        RegisterStateMachineBehaviourMethods();
    }
    void TearDown() override
    {
        ClearAnimationScriptClasses();
        ObjectApiFixture::TearDown();
    }
};
} // namespace

TEST_F(StateMachineBehaviourLookup, OnlyTheAcceptedParameterListsBelowTheBaseFillTheSlots)
{
    const machinescripts::StateMachineScriptsClasses& classes = machinescripts::GetStateMachineScriptsClasses();
    struct Case
    {
        const char* what;
        ScriptingClassPtr klass;
        /// Whether slots 21 to 27 (enter, exit, update, move, IK, machine enter, machine exit) are filled.
        bool filled[7];
    };
    const Case cases[] = {
        {"the three-parameter enter alone", classes.EnterOnly, {true, false, false, false, false, false, false}},
        {"other parameter types", classes.WrongTypes, {false, false, false, false, false, false, false}},
        {"move, machine exit and a one-parameter exit", classes.Mover, {false, true, false, true, false, false, true}},
        {"an enter inherited from its base", classes.DerivedEnter, {true, false, false, false, false, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.klass, nullptr);
        MonoScriptCache* cache = CreateMonoScriptCache(c.klass, nullptr);
        ASSERT_NE(cache, nullptr);
        EXPECT_TRUE(cache->isStateMachineBehaviour);
        for (int32_t i = 0; i < 7; ++i)
        {
            const ScriptingMethodPtr method = cache->GetMethod(kScriptOnStateEnter + i);
            EXPECT_EQ(method != nullptr, c.filled[i]) << "slot " << kScriptOnStateEnter + i;
        }
        if (c.klass == classes.Mover)
        {
            EXPECT_EQ(GetScriptingMethodParamCount(cache->GetMethod(kScriptOnStateExit)), 1);
        }
        cache->Release();
    }
}
