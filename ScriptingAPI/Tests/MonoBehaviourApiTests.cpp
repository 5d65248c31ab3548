// Script components through the managed API: delayed calls wait for the delayed-call pass, repeat rates are
// checked, and cancelling removes only what it names.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Classes/Drivers/Tests/ObjectModel/DelayedCallTestSupport.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
namespace api = QuarnEngine;

namespace
{
/// A script that counts its calls of two methods.
struct Pinger : api::MonoBehaviour
{
    int32_t pings;
    int32_t pongs;
    void Ping() { ++pings; }
    void Pong() { ++pongs; }
};

tollan::Class* PingerClass()
{
    static tollan::Class* klass = [] {
        StartEngineApi();
        tollan::Image* image = tollan::RegisterImage("InvokeTestScripts.dll");
        tollan::Class* c = tollan::ClassBuilder(image, "", "Pinger")
                               .Parent(api::MonoBehaviour::ManagedClass())
                               .Layout<Pinger>()
                               .Field("pings", &Pinger::pings)
                               .Field("pongs", &Pinger::pongs);
        tollan::MethodBuilder(c, "Ping").Invoker(&Pinger::Ping);
        tollan::MethodBuilder(c, "Pong").Invoker(&Pinger::Pong);
        tollan::SealImage(image);
        return c;
    }();
    return klass;
}

class MonoBehaviourApi : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(ObjectTests::InstallDelayedCallManagers(m_Time, m_Delayed));
        m_Time->SetFrameTime(1.0);
        Quarn::GameObject* go = CreateGameObjectWithComponents("Scripted", "Transform", nullptr);
        std::string error;
        auto* native = dynamic_cast<::MonoBehaviour*>(AddComponent(go, ::MonoBehaviour::kClassID, PingerClass(), &error));
        ASSERT_NE(native, nullptr) << error;
        m_Script = static_cast<Pinger*>(native->GetInstance());
        ASSERT_NE(m_Script, nullptr);
    }

    void RunDelayedCalls(double time)
    {
        m_Time->SetFrameTime(time);
        m_Delayed->Update(kDelayedCallUpdate);
    }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Delayed = nullptr;
    Pinger* m_Script = nullptr;
};

} // namespace

TEST_F(MonoBehaviourApi, DelayedCallsWaitForTheirPassAndCancellingRemovesWhatItNames)
{
    tollan::String* ping = tollan::NewString("Ping");
    tollan::String* pong = tollan::NewString("Pong");
    m_Script->Invoke(ping, 0.0f);
    EXPECT_EQ(m_Script->pings, 0); // never inside the call
    EXPECT_TRUE(m_Script->IsInvoking(ping));
    EXPECT_TRUE(m_Script->IsInvokingAny());
    RunDelayedCalls(1.0);
    EXPECT_EQ(m_Script->pings, 1);
    EXPECT_FALSE(m_Script->IsInvokingAny());

    // A repeat rate of 0 means once.
    m_Script->InvokeRepeating(ping, 0.5f, 0.0f);
    RunDelayedCalls(2.0);
    RunDelayedCalls(3.0);
    EXPECT_EQ(m_Script->pings, 2);

    m_Script->Invoke(ping, 1.0f);
    m_Script->Invoke(pong, 1.0f);
    m_Script->CancelInvoke(pong);
    EXPECT_TRUE(m_Script->IsInvoking(ping));
    EXPECT_FALSE(m_Script->IsInvoking(pong));
    m_Script->CancelInvokeAll();
    EXPECT_FALSE(m_Script->IsInvokingAny());
    RunDelayedCalls(10.0);
    EXPECT_EQ(m_Script->pings, 2);
    EXPECT_EQ(m_Script->pongs, 0);
}

TEST_F(MonoBehaviourApi, RepeatRatesBelowTheSmallestStepAreRefused)
{
    tollan::String* ping = tollan::NewString("Ping");
    const struct
    {
        float rate;
        std::string raised;
    } rates[] = {
        {0.000005f, "QuarnException: Invoke repeat rate has to be larger than 0.00001F)"},
        {-1.0f, "QuarnException: Invoke repeat rate has to be larger than 0.00001F)"},
        {0.0f, ""},
        {0.5f, ""},
    };
    for (const auto& c : rates)
    {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(EngineApiTests::RaisedText([&] { m_Script->InvokeRepeating(ping, 1.0f, c.rate); }), c.raised);
        EXPECT_EQ(m_Script->IsInvokingAny(), c.raised.empty());
        m_Script->CancelInvokeAll();
    }
}
