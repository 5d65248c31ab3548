// The component rule registry: built-in rules reaching derived classes, sorted unique sets, added rules.

#include <vector>

#include "Runtime/Objects/Lifecycle/ComponentRequirements.h"
#include "Runtime/Objects/Tests/AddComponentTestSupport.h"

namespace AddComponentTests
{
namespace
{
std::vector<ClassIDType> Values(const ComponentClassSet& set)
{
    return std::vector<ClassIDType>(set.begin(), set.end());
}

using ComponentRequirementsTest = AddComponentFixture;
} // namespace

TEST_F(ComponentRequirementsTest, BuiltinRulesApplyToTheClassAndEveryRegisteredSubclass)
{
    struct Case
    {
        ClassIDType classID;
        std::vector<ClassIDType> requirements;
        std::vector<ClassIDType> conflicts;
    } cases[] = {
        {23, {4}, {212}},              // MeshRenderer, through Renderer; the sprite conflict is its own
        {33, {4}, {102, 212}},         // MeshFilter
        {102, {4, 23}, {33}},          // TextMesh
        {212, {4}, {23, 33}},          // SpriteRenderer
        {223, {224}, {}},              // Canvas
        {233, {4, 50}, {54, 56, 57}},  // HingeJoint2D, through Joint2D
        {61, {4}, {54, 56, 57}},       // BoxCollider2D, through Collider2D
        {65, {4}, {50, 53, 230}},      // BoxCollider, through Collider
        {50, {4}, {54, 56, 57}},       // Rigidbody2D
        {4, {}, {}},                   // Transform
        {999, {}, {}},                 // no such class
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classID);
        EXPECT_EQ(Values(GetComponentRequirements(c.classID)), c.requirements);
        EXPECT_EQ(Values(GetComponentConflicts(c.classID)), c.conflicts);
    }

    for (ClassIDType multiple : {58, 60, 61, 68, 65, 114, 233})
        EXPECT_TRUE(DoesComponentAllowMultiple(multiple)) << multiple;
    for (ClassIDType single : {4, 20, 23, 50, 53, 102, 223, 230})
        EXPECT_FALSE(DoesComponentAllowMultiple(single)) << single;
}

TEST_F(ComponentRequirementsTest, AddedRulesKeepTheSetsSortedAndUnique)
{
    // Renderer gains two requirements; its registered subclasses gain them too, each once and in order.
    AddComponentRequirement(25, 54);
    AddComponentRequirement(25, 20);
    AddComponentRequirement(25, 4);
    AddComponentRequirement(25, 20);
    EXPECT_EQ(Values(GetComponentRequirements(25)), (std::vector<ClassIDType>{4, 20, 54}));
    EXPECT_EQ(Values(GetComponentRequirements(23)), (std::vector<ClassIDType>{4, 20, 54}));
    EXPECT_EQ(Values(GetComponentRequirements(212)), (std::vector<ClassIDType>{4, 20, 54}));

    AddComponentConflict(-1, 20);
    AddComponentConflict(20, -1);
    EXPECT_TRUE(GetComponentConflicts(20).empty());
    EXPECT_TRUE(GetComponentConflicts(-1).empty());

    ComponentClassSet set(kMemTempAlloc);
    for (ClassIDType value : {5, 1, 3, 3, 9, 1, 0})
        ASSERT_TRUE(InsertIntoComponentClassSet(set, value));
    EXPECT_EQ(Values(set), (std::vector<ClassIDType>{0, 1, 3, 5, 9}));
    EXPECT_TRUE(ComponentClassSetContains(set, 9));
    EXPECT_FALSE(ComponentClassSetContains(set, 4));
}
} // namespace AddComponentTests
