// The managed Animator face: the name hash with its null and empty names, name and tag matching of the state
// record by its three hashes, the loop flag for any non-zero word, the transition record's flag bits, the
// setters on an animator without a controller silent, the state of such an animator a zero record, and a
// destroyed animator raising the null-reference exception from every instance call.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>

#include "Platform/Tollan/String.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
class AnimatorApi : public ObjectApiFixture
{
protected:
    /// The managed animator of a new active game object.
    QE::Animator* NewAnimator(::Animator** native = nullptr)
    {
        // The object is reset and activated before it gets components, and the Transform goes on
        // ahead of the Animator. The checks here are EXPECT, not ASSERT, because a fatal gtest
        // assertion can't be used in a function that returns a value.
        auto* go = static_cast<Quarn::GameObject*>(
            ::Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->Reset();
        go->Activate();
        std::string error;
        EXPECT_NE(AddComponent(go, Quarn::Transform::kClassID, nullptr, &error), nullptr) << error;
        auto* animator = static_cast<::Animator*>(AddComponent(go, ::Animator::kClassID, nullptr, &error));
        EXPECT_NE(animator, nullptr) << error;
        // The native pointer is handed out only on request; it dangles once the game object is
        // destroyed, whereas the returned managed object can still be called.
        if (native != nullptr)
            *native = animator;
        return Handle<QE::Animator>(animator);
    }

    static int32_t Hash(const char* name) { return QE::Animator::StringToHash(tollan::NewString(name)); }
};
} // namespace

TEST_F(AnimatorApi, NamesMatchTheStateRecordByItsThreeHashesInTurn)
{
    // A null name hashes to 0 instead of raising.
    EXPECT_EQ(QE::Animator::StringToHash(nullptr), 0);
    EXPECT_EQ(Hash(""), 0);
    // 0xCBF43926 is the well-known CRC-32 check value for these nine digits. Its top bit is set,
    // so the signed hash is negative and is cast before comparing.
    EXPECT_EQ(uint32_t(Hash("123456789")), 0xCBF43926u);

    QE::AnimatorStateInfo info{};
    info.m_Name = Hash("Run");
    info.m_Path = Hash("Locomotion.Run");
    info.m_FullPath = Hash("Base Layer.Run");
    info.m_Tag = Hash("Moving");
    // Each of the first three names equals just one of the stored hashes, so a match that skipped
    // one of them would fail its own row.
    const struct
    {
        const char* name;
        bool matches;
    } names[] = {{"Run", true}, {"Locomotion.Run", true}, {"Base Layer.Run", true}, {"Idle", false}, {"", false}};
    for (const auto& name : names)
        EXPECT_EQ(info.MatchesName(tollan::NewString(name.name)), name.matches) << name.name;
    EXPECT_TRUE(info.MatchesTag(tollan::NewString("Moving")));
    // "Run" is the record's name but not its tag: the tag is compared with m_Tag alone.
    EXPECT_FALSE(info.MatchesTag(tollan::NewString("Run")));

    // 0x100 has a zero low byte and -1 is negative, so neither a test narrowed to one byte nor a
    // "greater than zero" test would pass all four.
    for (int32_t loop : {1, 2, -1, 0x100})
    {
        info.m_Loop = loop;
        EXPECT_TRUE(info.get_isLooping()) << loop;
    }
    info.m_Loop = 0;
    EXPECT_FALSE(info.get_isLooping());
}

TEST_F(AnimatorApi, TheTransitionRecordReadsItsFlagBitsAndMatchesItsNames)
{
    QE::AnimatorTransitionInfo transition{};
    transition.m_FullPath = Hash("Base Layer.Idle -> Base Layer.Run");
    transition.m_Name = Hash("Idle -> Run");
    transition.m_UserName = Hash("start");
    const struct
    {
        int32_t type;
        bool entry;
        // Entry is the bit worth 2 and exit the bit worth 4. Type 6 is 2 + 4 and sets both, while
        // type 1 touches neither, so the flags must be masked out rather than compared with the
        // whole value.
        bool exit;
    } types[] = {{0, false, false}, {1, false, false}, {2, true, false}, {4, false, true}, {6, true, true}};
    for (const auto& type : types)
    {
        transition.m_TransitionType = type.type;
        EXPECT_EQ(transition.get_isEntry(), type.entry) << type.type;
        EXPECT_EQ(transition.get_isExit(), type.exit) << type.type;
    }
    EXPECT_TRUE(transition.MatchesName(tollan::NewString("Idle -> Run")));
    EXPECT_TRUE(transition.MatchesName(tollan::NewString("Base Layer.Idle -> Base Layer.Run")));
    // The user name is kept apart: MatchesName looks at the name and full path, and "start" is
    // found only through MatchesUserName.
    EXPECT_FALSE(transition.MatchesName(tollan::NewString("start")));
    EXPECT_TRUE(transition.MatchesUserName(tollan::NewString("start")));
}

TEST_F(AnimatorApi, AnAnimatorWithoutControllerIsSilentAndADestroyedOneRaises)
{
    ::Animator* native = nullptr;
    QE::Animator* animator = NewAnimator(&native);
    tollan::String* name = tollan::NewString("Jump");
    // An empty text means nothing was raised. The setters share one lambda, so the first to raise
    // would also keep the later ones from running.
    EXPECT_EQ(RaisedText(
                  [&]
                  {
                      animator->SetTrigger(name);
                      animator->ResetTrigger(name);
                      animator->SetFloat(name, 1.0f);
                      animator->SetBool(name, true);
                      animator->SetInteger(name, 2);
                  }),
              "");
    // SetFloat was given 1 for this same name just above; reading 0 shows that no value is kept
    // without a controller.
    EXPECT_EQ(animator->GetFloat(name), 0.0f);
    const QE::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.m_FullPath, 0);
    EXPECT_EQ(info.m_Length, 0.0f);
    EXPECT_EQ(animator->get_runtimeAnimatorController(), nullptr);
    // The native side is read directly here: a speed of -1 ends up as 0, not as a negative value.
    animator->set_speed(-1.0f);
    EXPECT_EQ(native->GetSpeed(), 0.0f);

    // From here `native` must not be used. The calls below go through the managed object, which
    // outlives its native one.
    DestroyGameObjectImmediate(native->GetGameObjectPtr());
    // Getters and setters that were silent without a controller are repeated here, so the
    // difference comes from the destruction alone.
    const std::function<void()> calls[] = {
        [&] { animator->SetFloat(name, 1.0f); },
        [&] { animator->SetBool(name, true); },
        [&] { animator->SetInteger(name, 1); },
        [&] { animator->SetTrigger(name); },
        [&] { animator->ResetTrigger(name); },
        [&] { animator->GetFloat(name); },
        [&] { animator->GetCurrentAnimatorStateInfo(0); },
        [&] { animator->set_speed(1.0f); },
        [&] { animator->get_runtimeAnimatorController(); },
    };
    for (size_t i = 0; i < std::size(calls); ++i)
    {
        // Each call runs twice, once for the exception's class and once for its text, so raising
        // must not depend on it being the first call. The index names the failing entry.
        EXPECT_EQ(RaisedClass(calls[i]), "System.NullReferenceException") << i;
        EXPECT_EQ(RaisedText(calls[i]), "NullReferenceException: ") << i;
    }
}
