// The UI toolkit's helpers: the component base's queries, the ordered set's positions after every change,
// the reuse pool's counters and double-recycle check, pooled lists, compare-and-store, colour tweens on a
// host's coroutines and the steps of a tween's routine.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Tollan/String.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"
#include "ScriptingAPI/UI/Core/PooledLists.h"
#include "ScriptingAPI/UI/Core/ValueSetter.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;
using Scripts = UIToolkitScripts::SetCallbacks;

namespace
{
// Supplies string objects as set elements, one object per text, and a walk that checks a set's
// order and its position map together. The handles in m_Texts keep the strings alive between the
// calls of a test.
class UIHelpers : public UIToolkitFixture
{
public:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        UIToolkitScripts::GetUIToolkitScriptsClasses();
        // The counter is static and outlives a test, so without this reset the calls of one test
        // would count in the next.
        Scripts::Statics()->calls = 0;
    }

    using Set = QE::OrderedSet<tollan::Object*>;

    /// A set of the texts, added in order.
    Set* SetOf(const std::vector<const char*>& texts)
    {
        Set* set = QE::New<Set>().Get();
        // Add raises on an element that is already present, so the texts of one set must differ.
        for (const char* text : texts)
            set->Add(Text(text));
        return set;
    }
    /// The one string object of the text (the set maps objects by their own equality).
    tollan::Object* Text(const char* text)
    {
        // The first request for a text creates an empty handle, which is then filled; later
        // requests return the same object. So Text("a") in a test names the very element that
        // SetOf added.
        tollan::StrongHandle& held = m_Texts[text];
        if (held.IsEmpty())
            held.Reset(tollan::NewString(text));
        return held.Get();
    }
    void TearDown() override
    {
        // The handles are released while the base fixture is still up.
        m_Texts.clear();
        UIToolkitFixture::TearDown();
    }
    std::map<std::string, tollan::StrongHandle> m_Texts;

    /// The elements in order, and each one's mapped position checked against its place.
    static std::string Walk(Set* set)
    {
        std::string order;
        for (int32_t i = 0; i < set->get_Count(); ++i)
        {
            tollan::Object* element = set->get_Item(i);
            order += tollan::StringToUTF8(static_cast<tollan::String*>(element));
            // A "!" after an element means that its mapped position differs from its place. For a
            // set of a and b, "a!b" says that a is found somewhere other than 0, so one string
            // comparison covers order, count and mapping.
            if (set->IndexOf(element) != i)
                order += "!";
        }
        return order;
    }

    // The method is found by its name at run time, so a misspelt name is not caught when the tests
    // are built.
    template <class D>
    D* Static(const char* method)
    {
        return QE::BindStatic<D, Scripts>(method);
    }
};
} // namespace

TEST_F(UIHelpers, AComponentIsInEffectOnlyEnabledOnAnActiveObjectAndKnowsWhenItsObjectIsGone)
{
    auto* component = AddUIComponent<QE::UIComponent>("Panel");
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->IsInEffect());
    component->set_enabled(false);
    EXPECT_FALSE(component->IsInEffect()) << "disabled on an active object";
    // Enabled is restored before the object is deactivated, so each check has exactly one
    // condition that fails.
    component->set_enabled(true);
    component->get_gameObject()->SetActive(false);
    EXPECT_FALSE(component->IsInEffect()) << "enabled on an inactive object";
    component->get_gameObject()->SetActive(true);

    // The hooks do nothing of their own.
    component->OnRectTransformDimensionsChange();
    component->OnCanvasHierarchyChanged();
    EXPECT_TRUE(component->IsInEffect());
    EXPECT_TRUE(Errors().empty());

    EXPECT_FALSE(component->WasDestroyed());
    // The immediate form destroys the native component within the call, so the next line can
    // already ask the surviving managed object about it.
    QE::Object::DestroyImmediate(component->get_gameObject(), false);
    EXPECT_TRUE(component->WasDestroyed()) << "the managed reference outlives the native component";
}

TEST_F(UIHelpers, AnOrderedSetKeepsEveryPositionMappedThroughRemovalReplacementAndSorting)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> added;
        // A plain function pointer takes only lambdas without captures, so the fixture is passed
        // in as an argument.
        void (*change)(UIHelpers&, Set*);
        // Compared with the result of Walk, so a wrongly mapped position fails the case even when
        // the order is right.
        const char* expected;
    };
    // A removal fills the hole with the last element: taking a from a, b, c gives "cb" and not
    // "bc", so order is not kept. This matters for the predicate too. With ab, c, de, fg, removing
    // ab brings fg to place 0, and fg must be tested there before the walk moves on, or it would
    // survive.
    const Case cases[] = {
        {"removing the first moves the last into its place", {"a", "b", "c"},
         [](UIHelpers& t, Set* s) { EXPECT_TRUE(s->Remove(t.Text("a"))); }, "cb"},
        {"removing the last leaves the others", {"a", "b", "c"},
         [](UIHelpers& t, Set* s) { EXPECT_TRUE(s->Remove(t.Text("c"))); }, "ab"},
        {"adding a present element changes nothing", {"a", "b"},
         [](UIHelpers& t, Set* s) { EXPECT_FALSE(s->AddIfAbsent(t.Text("a"))); }, "ab"},
        {"removing a missing element changes nothing", {"a", "b"},
         [](UIHelpers& t, Set* s) { EXPECT_FALSE(s->Remove(t.Text("z"))); }, "ab"},
        {"replacing at a position forgets the replaced element", {"a", "b", "c"},
         [](UIHelpers& t, Set* s) {
             // Two entries of the map change here: b has to go and x has to point to 1. A
             // forgotten b would still be reported as contained.
             s->set_Item(1, t.Text("x"));
             EXPECT_FALSE(s->Contains(t.Text("b")));
             EXPECT_EQ(s->IndexOf(t.Text("x")), 1);
         },
         "axc"},
        {"a predicate true for all empties the set", {"ab", "cd", "ef"},
         [](UIHelpers& t, Set* s) { s->RemoveIf(t.Static<QE::SetPredicate<tollan::Object*>>("IsLong")); }, ""},
        {"a predicate removes just its elements, moved ones tested too", {"ab", "c", "de", "fg"},
         [](UIHelpers& t, Set* s) { s->RemoveIf(t.Static<QE::SetPredicate<tollan::Object*>>("IsLong")); }, "c"},
        {"sorting rewrites every position", {"d", "b", "a", "c"},
         [](UIHelpers& t, Set* s) { s->SortWith(t.Static<QE::SetComparison<tollan::Object*>>("ByText")); }, "abcd"},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh set, so no case depends on what an earlier one left behind.
        Set* set = SetOf(c.added);
        c.change(*this, set);
        EXPECT_EQ(Walk(set), c.expected) << c.what;
    }
    Set* set = SetOf({"a"});
    EXPECT_EQ(set->IndexOf(Text("q")), -1);
    EXPECT_FALSE(set->get_IsReadOnly());
    set->Clear();
    EXPECT_EQ(set->get_Count(), 0);
    // Count alone would not show a stale map, so the lookup is checked after the clear as well.
    EXPECT_FALSE(set->Contains(Text("a")));
}

TEST_F(UIHelpers, AnOrderedSetRaisesOnMisuseAndSurvivesAContradictoryComparison)
{
    Set* set = SetOf({"a", "b"});
    EXPECT_EQ(RaisedClass([&] { set->Add(Text("a")); }), "System.ArgumentException");
    // With two elements the valid positions are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(RaisedClass([&] { set->get_Item(2); }), "System.ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedClass([&] { set->RemoveAt(-1); }), "System.ArgumentOutOfRangeException");
    // Position 0 is valid and c is new, so the refusal concerns inserting as such and not the
    // arguments.
    EXPECT_EQ(RaisedClass([&] { set->Insert(0, Text("c")); }), "System.NotSupportedException");
    EXPECT_EQ(RaisedClass([&] { set->GetEnumerator(); }), "System.NotImplementedException");
    EXPECT_EQ(Walk(set), "ab") << "a refused call changes nothing";

    // Copying goes through the bounds checks of a list copy.
    QE::ArrayRef<tollan::Object*> target = QE::ArrayRef<tollan::Object*>::New(3);
    // Copying two elements from index 1 fills slots 1 and 2 of the three and leaves slot 0 null.
    set->CopyTo(target.Get(), 1);
    EXPECT_EQ(target[0].Get(), nullptr);
    EXPECT_EQ(tollan::StringToUTF8(static_cast<tollan::String*>(target[2].Get())), "b");
    // From index 2 only one slot is left for two elements, which the copy refuses.
    EXPECT_EQ(RaisedClass([&] { set->CopyTo(target.Get(), 2); }), "System.ArgumentException");

    Set* many = SetOf({"m", "k", "q", "a", "z", "c", "x", "b", "y"});
    // The comparison contradicts itself, so no particular order can be expected. What must hold is
    // that the sort ends, stays within its elements and leaves the position map in step with
    // whatever order results.
    many->SortWith(Static<QE::SetComparison<tollan::Object*>>("Contrary"));
    std::string walked = Walk(many);
    // Checked before the letters are sorted below, because sorting would move any "!" away from
    // the element it belongs to.
    EXPECT_EQ(walked.find('!'), std::string::npos) << walked;
    std::sort(walked.begin(), walked.end());
    EXPECT_EQ(walked, "abckmqxyz") << "some order, every element once";
}

TEST_F(UIHelpers, AReusePoolCountsItsObjectsReusesTheLastRecycledAndRefusesADoubleRecycle)
{
    auto* onAcquire = Static<QE::PoolAction<tollan::Object*>>("Count");
    // The second callback is null, so the recycling below also shows that the pool works without
    // one.
    auto* pool = QE::New<QE::ReusePool<tollan::Object*>>(onAcquire, nullptr).Get();
    tollan::Object* first = pool->Acquire();
    tollan::Object* second = pool->Acquire();
    EXPECT_NE(first, second);
    // The counts keep created = active + idle: 2 = 2 + 0 here, and 2 = 1 + 1 once the first object
    // is recycled.
    EXPECT_EQ(pool->get_createdCount(), 2);
    EXPECT_EQ(pool->get_activeCount(), 2);
    EXPECT_EQ(pool->get_idleCount(), 0);
    EXPECT_EQ(Scripts::Statics()->calls, 2) << "the acquire callback runs on every object handed out";

    pool->Recycle(first);
    EXPECT_EQ(pool->get_activeCount(), 1);
    EXPECT_EQ(pool->get_idleCount(), 1);
    EXPECT_EQ(pool->Acquire(), first) << "the recycled object, without making one";
    EXPECT_EQ(pool->get_createdCount(), 2);

    pool->Recycle(second);
    // The repeated recycle is logged and not raised, and it must not store the object again.
    // Otherwise the two Acquire calls below would both return it, and two users would share one
    // object.
    pool->Recycle(second);
    EXPECT_EQ(Errors().size(), 1u) << "the second recycle of the top object is an error";
    EXPECT_EQ(pool->Acquire(), second);
    EXPECT_NE(pool->Acquire(), second) << "one object is never handed to two users";
}

TEST_F(UIHelpers, APooledListComesBackEmptyWithItsCapacity)
{
    // Pools are reached through static functions and may already have served others, so the count
    // is compared with this earlier reading and not with a fixed number.
    const int32_t otherLists = QE::PooledLists<QE::Vector3>::Pool()->get_createdCount();
    tollan::List<int32_t>* list = QE::PooledLists<int32_t>::Acquire();
    // Forty elements make the list grow, so there is a capacity worth keeping when it is emptied.
    for (int32_t i = 0; i < 40; ++i)
        list->Add(i);
    const int32_t capacity = list->GetCapacity();
    QE::PooledLists<int32_t>::Recycle(list);
    tollan::List<int32_t>* again = QE::PooledLists<int32_t>::Acquire();
    EXPECT_EQ(again, list);
    EXPECT_EQ(again->GetCount(), 0);
    EXPECT_EQ(again->GetCapacity(), capacity);
    // The list in again is still in use, so the pool has to make another one here.
    EXPECT_NE(QE::PooledLists<int32_t>::Acquire(), again) << "none idle: a new list";
    EXPECT_EQ(QE::PooledLists<QE::Vector3>::Pool()->get_createdCount(), otherLists)
        << "each element type has a pool of its own";
}

TEST_F(UIHelpers, ASetterStoresOnlyADifferentValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct FloatCase
    {
        float stored, incoming;
        bool changed;
    };
    // NaN over NaN counts as no change although NaN == NaN is false, so a NaN does not mark its
    // owner as changed each time it is set. 0 and -0 compare equal, so the sign of a zero is not
    // updated.
    for (const FloatCase& c : {FloatCase{1.0f, 1.0f, false}, FloatCase{1.0f, 2.0f, true}, FloatCase{nan, nan, false},
                               FloatCase{0.0f, -0.0f, false}, FloatCase{nan, 1.0f, true}})
    {
        float stored = c.stored;
        EXPECT_EQ(QE::ValueSetter::ReplaceFloat(&stored, c.incoming), c.changed) << c.stored << " <- " << c.incoming;
        // Requires the incoming value to be stored whenever a change was reported. The NaN arm is
        // needed because the plain comparison fails for NaN, and the last arm lets the unchanged
        // cases pass.
        EXPECT_TRUE(stored == c.incoming || (std::isnan(stored) && std::isnan(c.incoming)) || !c.changed);
    }

    QE::Color colour{1, nan, 0, 1};
    // The colour is compared with itself and still counts as different, unlike a lone NaN float
    // above. Setting such a colour again and again therefore reports a change each time.
    EXPECT_TRUE(QE::ValueSetter::ReplaceColor(&colour, colour)) << "a NaN channel always counts as changed";
    QE::Color plain{0.5f, 0.5f, 0.5f, 1};
    EXPECT_FALSE(QE::ValueSetter::ReplaceColor(&plain, QE::Color{0.5f, 0.5f, 0.5f, 1}));

    // A stored bool byte other than 0 and 1 still reads as true.
    uint8_t byte = 2;
    // The byte 2 and true have the same truth value, so nothing is reported as changed; the
    // comparison is by truth and not by byte.
    EXPECT_FALSE(QE::ValueSetter::ReplaceBool(reinterpret_cast<bool*>(&byte), true));
    // Here the truth value differs, and the write leaves an ordinary 0 in the byte.
    EXPECT_TRUE(QE::ValueSetter::ReplaceBool(reinterpret_cast<bool*>(&byte), false));
    EXPECT_EQ(byte, 0);

    tollan::Object* stored = nullptr;
    EXPECT_FALSE(QE::ValueSetter::ReplaceReference(&stored, nullptr));
    auto* component = AddUIComponent<QE::UIComponent>("Target");
    EXPECT_TRUE(QE::ValueSetter::ReplaceReference(&stored, component));
    EXPECT_FALSE(QE::ValueSetter::ReplaceReference(&stored, component));
    QE::Object::DestroyImmediate(component->get_gameObject(), false);
    // The comparison uses the engine's equality, in which a destroyed object equals null. Setting
    // null over it is therefore no change, and the old pointer stays where it was; a caller cannot
    // use this setter to drop a destroyed reference.
    EXPECT_FALSE(QE::ValueSetter::ReplaceReference(&stored, nullptr)) << "a destroyed object equals null";
    EXPECT_EQ(stored, component) << "and stays stored";
    // A null place to store into raises a managed exception instead of returning false.
    EXPECT_EQ(RaisedClass([] { QE::ValueSetter::ReplaceInt(nullptr, 1); }), "System.NullReferenceException");
}

namespace
{
// Adds a listener component with two roles: it records the colours that a tween applies, and it is
// the host to which the player is bound. Deactivating its object therefore changes how the player
// plays, while the listener still receives colours.
class ColourTweens : public UIHelpers
{
protected:
    void SetUp() override
    {
        UIHelpers::SetUp();
        m_Listener = AddUIComponent<UIToolkitScripts::ColourListener>("Listener");
        ASSERT_NE(m_Listener, nullptr);
    }

    QE::ColorTweenValue Tween(QE::Color from, QE::Color to, QE::ColorTweenChannels channels, float seconds,
                              bool listened = true)
    {
        QE::ColorTweenValue tween{};
        tween.set_fromColor(from);
        tween.set_toColor(to);
        tween.set_channels(channels);
        tween.set_durationSeconds(seconds);
        // Without this call the tween has no target, which is the state that HasTarget reports as
        // false and in which applying does nothing.
        if (listened)
            tween.AddColorListener(QE::BindMethod<QE::EventAction1<QE::Color>>(m_Listener, "OnColour"));
        return tween;
    }

    QE::TweenPlayer<QE::ColorTweenValue>* Player()
    {
        auto* player = QE::New<QE::TweenPlayer<QE::ColorTweenValue>>().Get();
        // The host has to be bound before Play, since an unbound player only logs a warning.
        player->Bind(m_Listener);
        return player;
    }

    UIToolkitScripts::ColourListener* m_Listener = nullptr;
};

void ExpectColour(QE::Color actual, QE::Color expected, const char* what)
{
    // EXPECT_FLOAT_EQ allows a few units in the last place, which leaves room for rounding in the
    // interpolation.
    EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
    EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
    EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
    EXPECT_FLOAT_EQ(actual.a, expected.a) << what;
}
} // namespace

TEST_F(ColourTweens, ChannelModesKeepTheStartOfTheChannelsThatDoNotMoveAndPercentagesClamp)
{
    using Channels = QE::ColorTweenChannels;
    struct Case
    {
        const char* what;
        Channels channels;
        float at;
        QE::Color expected;
    };
    // Red, green and alpha all differ between the ends, so a channel that moves by mistake shows.
    // At 0.5, opacity only keeps the start's red 1 and green 0 and gives alpha 0.5. Colour only
    // gives 0.5 for red and green and keeps the start's alpha 0. All channels at 0.25 gives red 1
    // + (0 - 1) * 0.25 = 0.75.
    const QE::Color from{1, 0, 0, 0}, to{0, 1, 0, 1};
    const Case cases[] = {
        {"opacity only", Channels::OpacityOnly, 0.5f, {1, 0, 0, 0.5f}},
        {"colour only", Channels::ColorOnly, 0.5f, {0.5f, 0.5f, 0, 0}},
        {"all channels", Channels::AllChannels, 0.25f, {0.75f, 0.25f, 0, 0.25f}},
        {"above 1 is the end", Channels::AllChannels, 3.0f, to},
        {"below 0 is the start", Channels::AllChannels, -1.0f, from},
    };
    for (const Case& c : cases)
    {
        QE::ColorTweenValue tween = Tween(from, to, c.channels, 1.0f);
        tween.ApplyAt(c.at);
        ExpectColour(m_Listener->last, c.expected, c.what);
    }
    QE::ColorTweenValue silent = Tween(from, to, Channels::AllChannels, 1.0f, false);
    EXPECT_FALSE(silent.HasTarget());
    silent.ApplyAt(0.5f);
    // One call for each case and none for the silent tween, which was applied just before.
    EXPECT_EQ(m_Listener->calls, static_cast<int32_t>(std::size(cases)));
}

TEST_F(ColourTweens, PlayingJumpsToTheEndWithoutTimeOrAnActiveHostAndReplacesTheRunningTween)
{
    const QE::Color black{0, 0, 0, 1}, white{1, 1, 1, 1}, red{1, 0, 0, 1};
    auto* player = Player();

    // A duration of 0 applies the end value in the first step and ends.
    player->Play(Tween(black, white, QE::ColorTweenChannels::AllChannels, 0.0f));
    // No frame has run yet, so the call came from within Play: a tween takes its first step at
    // once.
    EXPECT_EQ(m_Listener->calls, 1);
    ExpectColour(m_Listener->last, white, "zero duration");
    // Two frames would reveal a routine that was left running after its end.
    RunFrame();
    RunFrame();
    EXPECT_EQ(m_Listener->calls, 1) << "no step after the end";

    // A tween without listeners ends in its first step without a call.
    player->Play(Tween(black, white, QE::ColorTweenChannels::AllChannels, 1.0f, false));
    RunFrame();
    // The count has not moved, although the tween without a listener was given a full second to
    // run.
    EXPECT_EQ(m_Listener->calls, 1);

    // A second tween stops the first, which applies nothing more.
    player->Play(Tween(black, white, QE::ColorTweenChannels::AllChannels, 1000.0f));
    // Read after Play because the first step has already called the listener by then. The 1000
    // seconds keep that tween unfinished, so only its replacement can stop it.
    const int32_t afterFirst = m_Listener->calls;
    player->Play(Tween(red, red, QE::ColorTweenChannels::AllChannels, 0.0f));
    ExpectColour(m_Listener->last, red, "the second tween");
    for (int frame = 0; frame < 3; ++frame)
        RunFrame();
    // The one extra call is the red tween's single step; three frames add nothing from the stopped
    // tween.
    EXPECT_EQ(m_Listener->calls, afterFirst + 1);

    // On an inactive host the end value is applied at once and nothing runs.
    m_Listener->get_gameObject()->SetActive(false);
    player->Play(Tween(red, black, QE::ColorTweenChannels::AllChannels, 5.0f));
    ExpectColour(m_Listener->last, black, "inactive host");
    // No routine is kept for an inactive host, so nothing resumes when the object becomes active
    // again.
    EXPECT_EQ(player->m_Running, nullptr);

    // An unbound player only warns.
    auto* unbound = QE::New<QE::TweenPlayer<QE::ColorTweenValue>>().Get();
    unbound->Play(Tween(black, white, QE::ColorTweenChannels::AllChannels, 0.0f));
    // The log holds this one warning for the whole test, so playing on the inactive host above did
    // not warn.
    EXPECT_EQ(Warnings().size(), 1u);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(ColourTweens, AScaledTweenStandsStillAtTimeScaleZeroWhileAnUnscaledOneAdvances)
{
    m_Time->SetTimeScale(0.0f);
    // The clock is updated after the scale is set and before a tween is played, so no first step
    // can pick up a frame time from the old scale.
    m_Time->Update();
    m_Time->Update();
    auto* scaled = QE::New<QE::TweenPlayer<QE::ColorTweenValue>>().Get();
    scaled->Bind(m_Listener);
    // The second tween has a listener of its own, because with a shared one the calls and colours
    // of both would mix.
    auto* other = AddUIComponent<UIToolkitScripts::ColourListener>("Unscaled");
    auto* unscaled = QE::New<QE::TweenPlayer<QE::ColorTweenValue>>().Get();
    unscaled->Bind(other);

    QE::ColorTweenValue slow = Tween({0, 0, 0, 0}, {1, 1, 1, 1}, QE::ColorTweenChannels::AllChannels, 100.0f);
    // Built by hand and not with Tween, which would bind it to m_Listener.
    QE::ColorTweenValue clock{};
    clock.set_fromColor({0, 0, 0, 0});
    clock.set_toColor({1, 1, 1, 1});
    clock.set_durationSeconds(100.0f);
    clock.set_useUnscaledTime(true);
    clock.AddColorListener(QE::BindMethod<QE::EventAction1<QE::Color>>(other, "OnColour"));
    scaled->Play(slow);
    unscaled->Play(clock);
    for (int frame = 0; frame < 3; ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The clock moves before the frame runs, so each step sees the time just slept. Three
        // sleeps of 5 ms are at least 0.015 of 100 seconds, an alpha of about 0.00015: above 0 and
        // far from the end.
        m_Time->Update();
        RunFrame();
    }
    EXPECT_EQ(m_Listener->last.a, 0.0f) << "scaled time does not move at time scale 0";
    // Tells a tween that steps without moving from one that does not run at all, since both would
    // leave alpha at 0.
    EXPECT_GT(m_Listener->calls, 1) << "it still steps every frame";
    EXPECT_GT(other->last.a, 0.0f) << "the unscaled clock moves";
    EXPECT_LT(other->last.a, 1.0f);
}

TEST_F(ColourTweens, ANumberTweenInterpolatesItsEndsStepsByFrameTimeAndPlaysANaNDurationAsZero)
{
    auto* listener = AddUIComponent<UIToolkitScripts::ValueListener>("Numbers");
    auto numberTween = [&](float from, float to, float seconds) {
        QE::FloatTweenValue tween{};
        tween.set_fromValue(from);
        tween.set_toValue(to);
        tween.set_durationSeconds(seconds);
        tween.set_useUnscaledTime(true);
        tween.AddValueListener(QE::BindMethod<QE::EventAction1<float>>(listener, "OnValue"));
        return tween;
    };
    // From 2 to 6, the share 0.25 gives 2 + 4 * 0.25 = 3 and 0.5 gives 4. The shares -2 and 7 are
    // clamped to 0 and 1, which gives the ends 2 and 6.
    const struct
    {
        float at, expected;
    } points[] = {{0.25f, 3.0f}, {0.5f, 4.0f}, {-2.0f, 2.0f}, {7.0f, 6.0f}};
    for (const auto& p : points)
    {
        numberTween(2.0f, 6.0f, 1.0f).ApplyAt(p.at);
        EXPECT_FLOAT_EQ(listener->last, p.expected) << "at " << p.at;
    }
    QE::FloatTweenValue silent{};
    EXPECT_FALSE(silent.HasTarget());
    silent.ApplyAt(0.5f);
    EXPECT_EQ(listener->calls, static_cast<int32_t>(std::size(points)));

    auto* player = QE::New<QE::TweenPlayer<QE::FloatTweenValue>>().Get();
    player->Bind(listener);
    // A NaN duration never runs: the end applies in the first step.
    player->Play(numberTween(0.0f, 8.0f, std::numeric_limits<float>::quiet_NaN()));
    // The end is applied within Play, as for a duration of 0. A tween that waited for NaN seconds
    // to pass would never finish, because every ordering comparison with NaN is false.
    EXPECT_EQ(listener->last, 8.0f);
    const int32_t afterNaN = listener->calls;
    RunFrame();
    EXPECT_EQ(listener->calls, afterNaN) << "and nothing steps after it";

    // A long tween applies one frame's time into it in its first step, never the start itself.
    QE::FloatTweenValue slow = numberTween(0.0f, 8.0f, 1000.0f);
    player->Play(slow);
    // Changed after Play on purpose: if the player shared this value, the tween would head for
    // -100 and its result would drop below 0.
    slow.set_toValue(-100.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m_Time->Update();
    RunFrame();
    EXPECT_GT(listener->last, 0.0f) << "the played copy keeps its own end";
    // The listener still held 8 from the tween before, so a value below 8 proves that this one has
    // applied something.
    EXPECT_LT(listener->last, 8.0f);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(ColourTweens, ARoutineStepsItsOwnCopyAppliesTheEndTwiceAndCannotBeReset)
{
    auto* listener = AddUIComponent<UIToolkitScripts::ValueListener>("Numbers");
    auto numberTween = [&](float seconds, bool listened = true) {
        QE::FloatTweenValue tween{};
        tween.set_fromValue(0.0f);
        tween.set_toValue(8.0f);
        tween.set_durationSeconds(seconds);
        tween.set_useUnscaledTime(true);
        if (listened)
            tween.AddValueListener(QE::BindMethod<QE::EventAction1<float>>(listener, "OnValue"));
        return tween;
    };
    // Moves only the clock and runs no frame. The routines here are stepped by hand through
    // MoveNext, so the number of steps is exactly known.
    auto nextFrame = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        m_Time->Update();
    };
    using Routine = QE::TweenRoutine<QE::FloatTweenValue>;
    using Step = QE::TweenStep;

    // Without a listener the first step ends it.
    Routine* silent = QE::TweenPlayer<QE::FloatTweenValue>::MakeRoutine(numberTween(1.0f, false)).Get();
    EXPECT_EQ(silent->get_step(), Step::NotStarted);
    EXPECT_FALSE(silent->MoveNext());
    EXPECT_EQ(silent->get_step(), Step::Finished);
    EXPECT_EQ(listener->calls, 0);

    // A tween shorter than a frame: its first step passes the duration and applies 1, the next applies 1
    // again and ends; nothing after that.
    Routine* brief = QE::TweenPlayer<QE::FloatTweenValue>::MakeRoutine(numberTween(1e-6f)).Get();
    // The clock must move before the first step, so that the frame's time exceeds the duration of
    // a microsecond.
    nextFrame();
    EXPECT_TRUE(brief->MoveNext());
    EXPECT_EQ(brief->get_step(), Step::Waiting);
    // The share is clamped: 0.002 seconds against 0.000001 would be 2000 and is reported as 1,
    // while the elapsed time is not cut back to the duration.
    EXPECT_EQ(brief->get_percentage(), 1.0f);
    EXPECT_GE(brief->get_elapsedSeconds(), 1e-6f);
    EXPECT_EQ(brief->get_Current(), nullptr) << "a step waits for no instruction";
    EXPECT_FALSE(brief->MoveNext());
    // One call past the end, which must return false and leave the listener alone; the count of 2
    // below depends on it.
    EXPECT_FALSE(brief->MoveNext());
    EXPECT_EQ(brief->get_step(), Step::Finished);
    EXPECT_EQ(listener->calls, 2);
    EXPECT_EQ(listener->last, 8.0f);

    // A long one keeps its own copy, moves by the frame's time, refuses a reset and applies nothing once
    // disposed.
    QE::FloatTweenValue slow = numberTween(1000.0f);
    Routine* routine = QE::TweenPlayer<QE::FloatTweenValue>::MakeRoutine(slow).Get();
    slow.set_toValue(-100.0f);
    nextFrame();
    EXPECT_TRUE(routine->MoveNext());
    const float first = routine->get_elapsedSeconds();
    EXPECT_GT(first, 0.0f);
    // The share is elapsed time over duration. After 2 ms of 1000 seconds it is 0.000002, and the
    // value applied is 8 * 0.000002 = 0.000016.
    EXPECT_FLOAT_EQ(routine->get_percentage(), first / 1000.0f);
    EXPECT_FLOAT_EQ(listener->last, 8.0f * routine->get_percentage()) << "the copy keeps its own end";
    nextFrame();
    EXPECT_TRUE(routine->MoveNext());
    EXPECT_GT(routine->get_elapsedSeconds(), first) << "elapsed time adds up";
    EXPECT_EQ(RaisedClass([&] { routine->Reset(); }), "System.NotSupportedException");
    // Taken right before Dispose, so the final comparison shows that neither disposing nor the
    // step after it applies a value.
    const int32_t before = listener->calls;
    routine->Dispose();
    EXPECT_EQ(routine->get_step(), Step::Finished);
    EXPECT_FALSE(routine->MoveNext());
    EXPECT_EQ(listener->calls, before);
}
