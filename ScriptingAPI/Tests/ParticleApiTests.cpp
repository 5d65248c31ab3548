// The particle systems as scripts play and stop them over a hierarchy of systems and plain objects: which
// systems a walk reaches, the two cached callbacks, the settings and the legacy emitter's switch.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Object.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
class ParticleApi : public ObjectApiFixture
{
protected:
    void TearDown() override
    {
        if (m_Root != nullptr)
            DestroyGameObjectImmediate(m_Root);
        ObjectApiFixture::TearDown();
    }

    /// A game object under `parent` (the root when null), with a particle system when `system` is set.
    Quarn::GameObject* Add(const char* name, Quarn::GameObject* parent, bool system)
    {
        auto* go = static_cast<Quarn::GameObject*>(
            ::Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->Reset();
        go->SetName(name);
        go->Activate();
        std::string error;
        EXPECT_NE(AddComponent(go, Quarn::Transform::kClassID, nullptr, &error), nullptr) << error;
        if (system)
        {
            EXPECT_NE(AddComponent(go, ::ParticleSystem::kClassID, nullptr, &error), nullptr) << error;
        }
        if (parent != nullptr)
            TransformOf(go)->SetParent(TransformOf(parent), Quarn::kLocalPositionStays);
        else
            m_Root = go;
        m_Named.emplace_back(name, go);
        return go;
    }

    static Quarn::Transform* TransformOf(Quarn::GameObject* go)
    {
        return static_cast<Quarn::Transform*>(go->FindTransform());
    }

    static ::ParticleSystem* SystemOf(Quarn::GameObject* go)
    {
        return static_cast<::ParticleSystem*>(go->FindComponentOfExactClass(::ParticleSystem::kClassID));
    }

    /// The names of the systems that play.
    std::set<std::string> Playing() const
    {
        std::set<std::string> names;
        for (const auto& [name, go] : m_Named)
            if (::ParticleSystem* system = SystemOf(go); system != nullptr && system->IsPlaying())
                names.insert(name);
        return names;
    }

    /// Stops every system; at the end of the frame the stopped ones, holding no particles, stop playing.
    void StopAll()
    {
        for (const auto& [name, go] : m_Named)
            if (::ParticleSystem* system = SystemOf(go))
                system->Stop();
        ::ParticleSystem::EndUpdateAll();
    }

    void PlayAll()
    {
        for (const auto& [name, go] : m_Named)
            if (::ParticleSystem* system = SystemOf(go))
                system->Play();
    }

    Quarn::GameObject* m_Root = nullptr;
    std::vector<std::pair<std::string, Quarn::GameObject*>> m_Named;
};
} // namespace

TEST_F(ParticleApi, AWalkReachesTheSystemsBelowAChainOfSystemsOnly)
{
    // root ─ a ─ a1        every one a system
    //      ├ plain ─ p1    p1 hangs below an object without one
    //      └ b ─ plain2 ─ b2
    Quarn::GameObject* root = Add("root", nullptr, true);
    Quarn::GameObject* a = Add("a", root, true);
    Add("a1", a, true);
    Quarn::GameObject* plain = Add("plain", root, false);
    Add("p1", plain, true);
    Quarn::GameObject* b = Add("b", root, true);
    Quarn::GameObject* plain2 = Add("plain2", b, false);
    Add("b2", plain2, true);
    QE::ParticleSystem* script = Handle<QE::ParticleSystem>(SystemOf(root));
    const std::set<std::string> chain = {"root", "a", "a1", "b"};

    const struct
    {
        const char* name;
        bool startPlaying;
        void (*call)(QE::ParticleSystem*);
        std::set<std::string> after;
    } cases[] = {
        {"Play()", false, [](QE::ParticleSystem* s) { s->PlayWithChildren(); }, chain},
        {"Play(true)", false, [](QE::ParticleSystem* s) { s->Play(true); }, chain},
        {"Play(false)", false, [](QE::ParticleSystem* s) { s->Play(false); }, {"root"}},
        // Stop reaches the set Play reaches: the cut-off ones keep playing.
        {"Stop()", true, [](QE::ParticleSystem* s) { s->StopWithChildren(); }, {"p1", "b2"}},
        {"Stop(false)", true, [](QE::ParticleSystem* s) { s->Stop(false); }, {"a", "a1", "p1", "b", "b2"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.startPlaying)
            PlayAll();
        else
            StopAll();
        c.call(script);
        ::ParticleSystem::EndUpdateAll();
        EXPECT_EQ(Playing(), c.after);
        EXPECT_EQ(script->get_isPlaying(), c.after.count("root") != 0);
    }

    // A destroyed system cuts off its subtree as a missing one does.
    StopAll();
    DestroyObjectWithChecks(SystemOf(a), false);
    script->PlayWithChildren();
    EXPECT_EQ(Playing(), (std::set<std::string>{"root", "b"}));
}

TEST_F(ParticleApi, ThePlayAndStopCallbacksAreMadeOnceAndKept)
{
    Quarn::GameObject* root = Add("root", nullptr, true);
    Add("child", root, true);
    QE::ParticleSystem* script = Handle<QE::ParticleSystem>(SystemOf(root));
    script->PlayWithChildren();
    QE::IteratorDelegate* play = QE::ParticleSystem::Statics()->s_PlayCallback.Get();
    ASSERT_NE(play, nullptr);
    script->StopWithChildren();
    QE::IteratorDelegate* stop = QE::ParticleSystem::Statics()->s_StopCallback.Get();
    ASSERT_NE(stop, nullptr);
    EXPECT_NE(play, stop);
    for (int i = 0; i < 3; ++i)
    {
        script->Play(i % 2 == 0);
        script->Stop(i % 2 == 0);
    }
    EXPECT_EQ(QE::ParticleSystem::Statics()->s_PlayCallback, play);
    EXPECT_EQ(QE::ParticleSystem::Statics()->s_StopCallback, stop);
}

TEST_F(ParticleApi, SettingsAndTheLegacyEmittersSwitchReachTheNativeObjects)
{
    Quarn::GameObject* root = Add("root", nullptr, true);
    std::string error;
    auto* emitter =
        static_cast<::ParticleEmitter*>(AddComponent(root, ::EllipsoidParticleEmitter::kClassID, nullptr, &error));
    ASSERT_NE(emitter, nullptr) << error;
    ::ParticleSystem* native = SystemOf(root);
    QE::ParticleSystem* script = Handle<QE::ParticleSystem>(native);
    script->set_playbackSpeed(2.5f);
    script->set_emissionRate(40.0f);
    script->set_startSpeed(-1.0f);
    EXPECT_EQ(native->GetPlaybackSpeed(), 2.5f);
    EXPECT_EQ(native->GetEmissionRate(), 40.0f);
    EXPECT_EQ(native->GetStartSpeed(), -1.0f);
    // A negative playback speed is stored as given; the simulation treats it as 0.
    script->set_playbackSpeed(-1.0f);
    EXPECT_EQ(native->GetPlaybackSpeed(), -1.0f);

    // The emitter's handle is of the legacy base class.
    auto* legacy = Handle<QE::ParticleEmitter>(emitter);
    ASSERT_TRUE(tollan::IsClassSubclassOf(tollan::GetObjectClass(legacy), QE::ParticleEmitter::ManagedClass()) ||
                tollan::GetObjectClass(legacy) == QE::ParticleEmitter::ManagedClass());
    legacy->set_emit(false);
    EXPECT_FALSE(emitter->GetEmit());
    legacy->set_emit(true);
    EXPECT_TRUE(emitter->GetEmit());
}

TEST_F(ParticleApi, TheCallsOfADestroyedSystemRaiseAndTouchNoOtherSystem)
{
    Quarn::GameObject* root = Add("root", nullptr, true);
    Quarn::GameObject* other = Add("other", root, true);
    ::ParticleSystem* native = SystemOf(root);
    QE::ParticleSystem* script = Handle<QE::ParticleSystem>(native);
    SystemOf(other)->Play();
    DestroyObjectWithChecks(native, false);
    const std::function<void()> calls[] = {
        [&] { script->Stop(false); },
        [&] { script->Play(false); },
        [&] { (void)script->get_isPlaying(); },
        [&] { script->set_playbackSpeed(2.0f); },
        [&] { script->set_emissionRate(3.0f); },
        [&] { script->set_startSpeed(4.0f); },
    };
    for (size_t i = 0; i < std::size(calls); ++i)
        EXPECT_EQ(RaisedClass(calls[i]), "System.NullReferenceException") << i;
    EXPECT_TRUE(SystemOf(other)->IsPlaying());
    EXPECT_FALSE(SystemOf(other)->GetState().stopEmitting) << "the stop reached no other system";
    EXPECT_EQ(SystemOf(other)->GetPlaybackSpeed(), 1.0f);
}
