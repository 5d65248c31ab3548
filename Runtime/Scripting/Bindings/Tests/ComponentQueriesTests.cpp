// Component queries over a small hierarchy: native classes, script classes and their subclasses, an
// interface that script and native classes implement, inactive game objects on the way down and up, the
// first-only form, lists longer and shorter than the matches, and types that find nothing.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Runtime/Scripting/Bindings/Components/ComponentQueries.h"
#include "Runtime/Scripting/Bindings/Tests/BindingsFixture.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

namespace BindingTests
{
namespace
{
/// root                      Plain, Marked
/// ├─ middle                 DerivedPlain
/// │  └─ leaf                Plain
/// ├─ sleeper (inactive)     Plain
/// │  └─ dreamer             Plain
/// └─ panel (rect transform) Marked
class ComponentQueries : public BindingsFixture
{
protected:
    // Creation order matters: the expected lists below rely on root's children being middle,
    // sleeper, panel, and on Plain coming before Marked on root.
    void SetUp() override
    {
        BindingsFixture::SetUp();
        root = NewGameObject("root");
        rootPlain = AddScript(root, Classes().Plain);
        rootMarked = AddScript(root, Classes().Marked);
        middle = NewGameObject("middle", root);
        middleDerived = AddScript(middle, Classes().DerivedPlain);
        leaf = NewGameObject("leaf", middle);
        leafPlain = AddScript(leaf, Classes().Plain);
        sleeper = NewGameObject("sleeper", root);
        sleeperPlain = AddScript(sleeper, Classes().Plain);
        dreamer = NewGameObject("dreamer", sleeper);
        dreamerPlain = AddScript(dreamer, Classes().Plain);
        // The branch is switched off only after its scripts and its child are in place, so dreamer
        // becomes inactive through its parent alone.
        sleeper->Deactivate(0);
        sleeper->SetActive(false);
        panel = NewGameObject("panel", root, 224);
        panelMarked = AddScript(panel, Classes().Marked);
        // These two checks pin the state that the direction cases depend on: dreamer's own flag is
        // still set, but it is not active in the hierarchy.
        ASSERT_FALSE(dreamer->IsActive());
        ASSERT_TRUE(dreamer->IsSelfActive());
    }

    // Runs one query with a typed result. Direction 0 searches the game object and what lies below
    // it, 1 goes up through its parents. The result is an array, the component itself (or null)
    // with `firstOnly`, and null when a `list` takes the matches.
    static ScriptingObjectPtr Run(GameObject* from, ScriptingClassPtr klass, bool recursive, bool includeInactive,
                                  int32_t direction, bool firstOnly = false, ScriptingObjectPtr list = nullptr)
    {
        ComponentQueryRequest request;
        request.gameObject = from;
        request.systemType = TypeOf(klass);
        request.resultList = list;
        request.recursive = recursive;
        request.firstOnly = firstOnly;
        request.includeInactive = includeInactive;
        request.direction = direction;
        request.typedResult = true;
        return ScriptingGetComponentsOfType(request);
    }

    // SetUp assigns all of these, and gtest makes a new fixture object for each test, so no test
    // sees another's hierarchy.
    GameObject *root, *middle, *leaf, *sleeper, *dreamer, *panel;
    MonoBehaviour *rootPlain, *rootMarked, *middleDerived, *leafPlain, *sleeperPlain, *dreamerPlain, *panelMarked;
};
} // namespace

// Arrays are compared element by element, so the rows fix the order as well as the set. Downwards,
// a game object's own components come first, then each child with its whole subtree: middle and
// leaf before sleeper and dreamer. Upwards, the nearest level comes first.
TEST_F(ComponentQueries, MatchesFollowTheKindOfTypeAndTheVisitingOrder)
{
    ScriptingClassPtr transformClass = Image().transform;
    ScriptingClassPtr int32Class = tollan::GetCoreClasses().int32;
    const struct
    {
        const char* what;
        GameObject* from;
        ScriptingClassPtr klass;
        // Without `includeInactive`, the way down goes by a child's own flag: starting at sleeper,
        // dreamer is found because its flag is set, while starting at root the walk skips sleeper
        // and so never reaches dreamer. The way up goes by the state in the hierarchy, so from
        // dreamer only root's component remains.
        bool recursive, includeInactive;
        int32_t direction;
        // Native objects rather than twins, so that a row can mix scripts and transforms. In the
        // interface row panel's transform precedes its script, because NewGameObject attaches the
        // transform first.
        std::vector<::Object*> expected;
    } cases[] = {
        {"a script class on the game object alone", root, Classes().Plain, false, false, 0, {rootPlain}},
        {"a script class and its subclass below, inactive ones skipped",
         root,
         Classes().Plain,
         true,
         false,
         0,
         {rootPlain, middleDerived, leafPlain}},
        {"inactive children included",
         root,
         Classes().Plain,
         true,
         true,
         0,
         {rootPlain, middleDerived, leafPlain, sleeperPlain, dreamerPlain}},
        // The starting game object is searched whether or not it is active.
        {"an inactive game object alone", sleeper, Classes().Plain, false, false, 0, {sleeperPlain}},
        {"below an inactive game object", sleeper, Classes().Plain, true, false, 0, {sleeperPlain, dreamerPlain}},
        {"the subclass only", root, Classes().DerivedPlain, true, true, 0, {middleDerived}},
        {"parents from a leaf", leaf, Classes().Plain, true, false, 1, {leafPlain, middleDerived, rootPlain}},
        // Upwards, each level counts only when it is active in the hierarchy.
        {"parents from under an inactive one", dreamer, Classes().Plain, true, false, 1, {rootPlain}},
        {"parents with inactive ones",
         dreamer,
         Classes().Plain,
         true,
         true,
         1,
         {dreamerPlain, sleeperPlain, rootPlain}},
        {"an interface of scripts and of a native class",
         root,
         Classes().IMarked,
         true,
         true,
         0,
         {rootMarked, &TransformOf(panel), panelMarked}},
        {"a native class and its derived class",
         root,
         transformClass,
         true,
         false,
         0,
         {&TransformOf(root), &TransformOf(middle), &TransformOf(leaf), &TransformOf(panel)}},
        {"a value type", root, int32Class, true, true, 0, {}},
        {"an unknown direction", root, Classes().Plain, true, true, 2, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptingArrayPtr all = Run(c.from, c.klass, c.recursive, c.includeInactive, c.direction);
        // A query without matches still has to give an array: the int32 row and the row with
        // direction 2 expect one of length 0.
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(Elements(all), Twins(c.expected));
        // The element class is the class asked for, not that of the matches: a query for Plain
        // that also finds a DerivedPlain gives an array of Plain.
        EXPECT_EQ(tollan::GetClassElementClass(GetScriptingObjectClass(all)), c.klass);
        // The same query in its first-only form must agree with the array's first element, and
        // gives null, not an empty array, where nothing matches.
        ScriptingObjectPtr first = Run(c.from, c.klass, c.recursive, c.includeInactive, c.direction, true);
        EXPECT_EQ(first, c.expected.empty() ? nullptr : Twin(c.expected[0]));
    }
}

TEST_F(ComponentQueries, UntypedArraysHoldComponentsAndANullTypeRaises)
{
    // The fields not set here keep the request's defaults, under which only root's own component
    // is found and the array's element class is the general component class.
    ComponentQueryRequest request;
    request.gameObject = root;
    request.systemType = TypeOf(Classes().Plain);
    ScriptingArrayPtr untyped = ScriptingGetComponentsOfType(request);
    EXPECT_EQ(tollan::GetClassElementClass(GetScriptingObjectClass(untyped)), Image().component);
    EXPECT_EQ(Elements(untyped), Twins({rootPlain}));

    // Only the type changes from the query that just succeeded, so the exception can come from
    // nothing else.
    request.systemType = nullptr;
    EXPECT_EQ(RaisedBy([&] { ScriptingGetComponentsOfType(request); }),
              (Raised{"System.ArgumentException", "Type cannot be null."}));
}

TEST_F(ComponentQueries, AListIsFilledFromTheStartWithItsTailNulled)
{
    using ObjectList = tollan::List<tollan::Object*>;
    // The query below skips inactive children and so has exactly three matches; the capacities 5,
    // 3 and 1 lie above, at and below that count.
    const std::vector<ScriptingObjectPtr> matches = Twins({rootPlain, middleDerived, leafPlain});
    const struct
    {
        const char* what;
        int32_t capacity;
        bool keepsItems;
        int32_t length;
    } cases[] = {
        {"longer than the matches", 5, true, 5},
        {"as long as the matches", 3, true, 3},
        {"shorter than the matches", 1, false, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ObjectList* list = ObjectList::New();
        // The items array is set by hand so that its length is exactly the row's capacity and the
        // Add calls below fill it to the end.
        list->_items = static_cast<tollan::Array*>(NewScriptingArray(tollan::GetCoreClasses().object, 8, c.capacity));
        // sleeperPlain is not among the matches, so an old element left in the list would show up
        // in the comparison.
        for (int32_t i = 0; i < c.capacity; ++i)
            list->Add(Twin(sleeperPlain));
        // Taken after the filling loop, so that only the query's own effect on the array and the
        // version is measured.
        tollan::Array* before = list->_items;
        const int32_t version = list->_version;

        // With a list given, the matches go into it and the return value is null.
        EXPECT_EQ(Run(root, Classes().Plain, true, false, 0, false, list), nullptr);
        EXPECT_EQ(list->_items == before, c.keepsItems);
        std::vector<ScriptingObjectPtr> expected = matches;
        // Pads the matches with nulls up to the array's length: at capacity 5 it expects three
        // twins and two nulls, at capacity 1 just the three twins of the replacement array.
        expected.resize(size_t(c.length), nullptr);
        EXPECT_EQ(Elements(list->_items), expected);
        // The size counts the matches, not the array's length, so it is 3 even where the array
        // holds five slots.
        EXPECT_EQ(list->_size, 3);
        // The whole fill counts as one change, however many elements it writes.
        EXPECT_EQ(list->_version, version + 1);
    }
}

TEST_F(ComponentQueries, TheSingleLookUpsGoByClassMapTypeAndName)
{
    const struct
    {
        const char* what;
        GameObject* on;
        ScriptingClassPtr klass;
        ::Object* expected;
    } fast[] = {
        {"a native class through the class map", panel, Image().transform, &TransformOf(panel)},
        {"a script class through a query", middle, Classes().Plain, middleDerived},
        {"an interface", root, Classes().IMarked, rootMarked},
        {"nothing of the class", leaf, Classes().Marked, nullptr},
        {"a value type", root, tollan::GetCoreClasses().int32, nullptr},
    };
    for (const auto& c : fast)
    {
        SCOPED_TRACE(c.what);
        // An expected null is compared as null directly and is not passed to Twin.
        EXPECT_EQ(ScriptingGetComponentFast(*c.on, TypeOf(c.klass)),
                  c.expected != nullptr ? Twin(c.expected) : nullptr);
    }

    // Has to come before the look-ups by name: "Plain" finds the DerivedPlain on middle only
    // through the registered script's class, as no behaviour there has that very name. Marked is
    // left unregistered for the other path.
    ASSERT_NE(CreateMonoScriptForClass(Classes().Plain), nullptr);
    const struct
    {
        const char* what;
        GameObject* on;
        const char* name;
        ::Object* expected;
    } byName[] = {
        {"a native component class", panel, "RectTransform", &TransformOf(panel)},
        {"a native base class", panel, "Transform", &TransformOf(panel)},
        {"a native class that is no component", root, "GameObject", nullptr},
        // Without a registered script the behaviours' own class names are looked at.
        {"a script class on the game object", root, "Marked", rootMarked},
        // A registered script's class finds its subclasses too.
        {"a registered script's class", middle, "Plain", middleDerived},
        {"an unknown name", root, "Nothing", nullptr},
        {"an empty name", root, "", nullptr},
    };
    for (const auto& c : byName)
    {
        SCOPED_TRACE(c.what);
        // "GameObject" names a native class but no component, so the look-up must give null and
        // not the game object itself.
        EXPECT_EQ(ScriptingGetComponentByName(*c.on, c.name), c.expected != nullptr ? Twin(c.expected) : nullptr);
    }
}
} // namespace BindingTests
