// The managed legacy animation: its states built on first need, one per clip, walked by the enumerator that
// asks the count at each step; the state at an index outside the list raising the out-of-bounds exception;
// play by an unknown name answering true; a destroyed component raising the null-reference exception; and the
// animation class cache reporting its absent logged classes once per build.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Animation/Animator/AnimationScriptClasses.h"
#include "Runtime/Animation/Core/Legacy/Animation.h"
#include "Runtime/Core/Logging/Log.h"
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
// Drives the managed animation component over native clips and compares what its enumerator yields
// with the engine's own states. A log hook gathers messages meanwhile, because some checks are
// about what is reported and how often. The hook is a plain function with no context argument,
// which is why its lines go into this global list; it is emptied before each test, and counts
// within a test add up.
std::vector<std::string> gLegacyAnimationLogged;

// Takes only the message and leaves the by-reference arguments as they came; a null message is
// skipped, since building a string from it would be undefined.
void RecordLegacyAnimationLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t,
                              int32_t)
{
    if (message != nullptr)
        gLegacyAnimationLogged.emplace_back(message);
}

// Counts the lines that contain the text, so a line that holds it twice still counts once.
int CountLegacyAnimationLogged(const std::string& text)
{
    int count = 0;
    for (const std::string& line : gLegacyAnimationLogged)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

class LegacyAnimationApi : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        // Emptied after the base set-up and before the hook goes in, so the test starts from zero
        // lines.
        gLegacyAnimationLogged.clear();
        SetLogPreprocessHook(&RecordLegacyAnimationLog);
    }
    void TearDown() override
    {
        // The hook goes first, so nothing logged during the base tear-down is recorded.
        SetLogPreprocessHook(nullptr);
        ObjectApiFixture::TearDown();
    }

    /// The managed component of a new active game object whose clip list names `clips` (empty names leave
    /// a null reference in the list).
    QE::Animation* NewAnimation(const std::vector<std::string>& clips, ::Animation** native = nullptr)
    {
        auto* go = static_cast<Quarn::GameObject*>(
            ::Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->Reset();
        go->Activate();
        std::string error;
        // The Transform is added before the animation, and a failed addition reports its error
        // text with the expectation.
        EXPECT_NE(AddComponent(go, Quarn::Transform::kClassID, nullptr, &error), nullptr) << error;
        auto* animation = static_cast<::Animation*>(AddComponent(go, ::Animation::kClassID, nullptr, &error));
        EXPECT_NE(animation, nullptr) << error;
        for (const std::string& name : clips)
        {
            // Stays null for an empty name and is still appended, so the clip list keeps one entry
            // per name.
            AnimationClip* clip = nullptr;
            if (!name.empty())
            {
                clip = static_cast<AnimationClip*>(
                    ::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
                clip->SetName(name.c_str());
            }
            animation->GetClips().emplace_back(clip);
        }
        if (native != nullptr)
            *native = animation;
        return Handle<QE::Animation>(animation);
    }

    /// The states the enumerator yields, as the engine's states behind them.
    static std::vector<::AnimationState*> Walk(QE::Animation* animation)
    {
        std::vector<::AnimationState*> states;
        QE::Enumerator* enumerator = animation->GetEnumerator().Get();
        // The enumerator starts before the first state, so MoveNext has to come before the first
        // get_Current.
        while (enumerator->MoveNext())
        {
            auto* state = static_cast<QE::AnimationState*>(enumerator->get_Current());
            EXPECT_NE(state, nullptr);
            // The expectation above records a failure but does not stop, and the null would be
            // dereferenced below.
            if (state == nullptr)
                break;
            // Reading the same position twice must give the same managed object, not a fresh one
            // around the same state.
            EXPECT_EQ(enumerator->get_Current(), state) << "one managed state per engine state";
            // The managed state's first field points at the holder, the engine state's first member.
            states.push_back(reinterpret_cast<::AnimationState*>(state->m_Ptr));
        }
        return states;
    }
};
} // namespace

TEST_F(LegacyAnimationApi, StatesAreBuiltOncePerClipAndWalkedInClipOrder)
{
    ::Animation* native = nullptr;
    QE::Animation* animation = NewAnimation({"Open", "", "Close", "Idle"}, &native);
    EXPECT_EQ(native->GetStateCount(), 0) << "no states before they are asked for";
    // The walk is what builds the states: four clip entries, one of them null, give three.
    const std::vector<::AnimationState*> states = Walk(animation);
    ASSERT_EQ(states.size(), 3u) << "the null reference makes no state";
    const char* names[] = {"Open", "Close", "Idle"};
    for (size_t i = 0; i < states.size(); ++i)
    {
        EXPECT_EQ(states[i], native->GetStateAtIndex(int32_t(i)));
        EXPECT_EQ(states[i]->GetName(), names[i]);
    }
    // Compares pointers, so states rebuilt with equal names would fail.
    EXPECT_EQ(Walk(animation), states) << "a second walk finds the same states";

    QE::Enumerator* enumerator = animation->GetEnumerator().Get();
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(enumerator->MoveNext());
    EXPECT_EQ(RaisedText([&] { enumerator->get_Current(); }), "");
    // Three steps left the index at 2, the last state. This one answers false but still moves the
    // index to 3, which is why the current state is now out of bounds.
    EXPECT_FALSE(enumerator->MoveNext());
    EXPECT_EQ(RaisedText([&] { enumerator->get_Current(); }), "QuarnException: Animation State out of bounds!")
        << "the index of the count";
    enumerator->Reset();
    EXPECT_EQ(RaisedText([&] { enumerator->get_Current(); }), "QuarnException: Animation State out of bounds!")
        << "the index -1";
    // The exceptions are raised to the caller and must not show up in the log as well.
    EXPECT_EQ(CountLegacyAnimationLogged("Animation State"), 0);
}

TEST_F(LegacyAnimationApi, PlayAnswersTrueAndADestroyedComponentRaises)
{
    ::Animation* native = nullptr;
    QE::Animation* animation = NewAnimation({"Open"}, &native);
    // No state has this name, and the answer is true all the same, so callers can't use it to
    // learn whether a state exists.
    EXPECT_TRUE(animation->PlayDefaultMode(tollan::NewString("NoSuchState")));
    EXPECT_TRUE(animation->Play(tollan::NewString("Open"), QE::PlayMode::StopAll));
    // Taken while the component is alive, so that it can be used after the native side is gone.
    QE::Enumerator* enumerator = animation->GetEnumerator().Get();

    // Destroying the game object takes its component along; the managed animation and enumerator
    // remain as objects with nothing native behind them.
    DestroyGameObjectImmediate(native->GetGameObjectPtr());
    const std::function<void()> calls[] = {
        [&] { animation->PlayDefaultMode(tollan::NewString("Open")); },
        [&] { enumerator->MoveNext(); },
        [&] { enumerator->get_Current(); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(RaisedClass(call), "System.NullReferenceException");
    // An enumerator over a null animation can be constructed; it raises on its first step, with
    // the same exception as one over a destroyed component.
    auto* unbound = static_cast<QE::Enumerator*>(tollan::NewObject(QE::Enumerator::ManagedClass()));
    unbound->Construct(nullptr);
    EXPECT_EQ(RaisedClass([&] { unbound->MoveNext(); }), "System.NullReferenceException");
}

TEST_F(LegacyAnimationApi, TheClassCacheFindsTheApiAndReportsItsAbsentLoggedClassesOncePerBuild)
{
    // A cache left by earlier code would be returned without a report, so it is cleared to force a
    // build inside this test.
    ClearAnimationScriptClasses();
    const AnimationScriptClasses& classes = GetAnimationScriptClasses();
    EXPECT_EQ(classes.animationState, QE::AnimationState::ManagedClass());
    EXPECT_EQ(classes.animator, QE::Animator::ManagedClass());
    EXPECT_EQ(classes.animatorStateInfo, QE::AnimatorStateInfo::ManagedClass());
    EXPECT_EQ(classes.animationEvent, QE::AnimationEvent::ManagedClass());
    EXPECT_NE(classes.humanBone, nullptr);
    // The skeleton bone record is not part of this API: its logged absence is reported once.
    const char* logged[] = {"Unable to find type [QuarnEngine.dll]QuarnEngine.SkeletonBone"};
    for (const char* text : logged)
        EXPECT_EQ(CountLegacyAnimationLogged(text), 1) << text;
    // A class that isn't found leaves a null pointer in the record, so users of the record must
    // check it.
    EXPECT_EQ(classes.skeletonBone, nullptr);
    EXPECT_EQ(CountLegacyAnimationLogged("QuarnEngine.Experimental.Director.AnimatorControllerPlayable"), 0)
        << "a silent class";
    // The cache is already filled, so the call returns it without searching again and the count
    // stays at 1.
    GetAnimationScriptClasses();
    for (const char* text : logged)
        EXPECT_EQ(CountLegacyAnimationLogged(text), 1) << "no second report without a rebuild";
    // Clearing forces a second search and a second report; the recorded lines were kept, so the
    // total is 2.
    ClearAnimationScriptClasses();
    GetAnimationScriptClasses();
    for (const char* text : logged)
        EXPECT_EQ(CountLegacyAnimationLogged(text), 2) << text;
    ClearAnimationScriptClasses();
}
