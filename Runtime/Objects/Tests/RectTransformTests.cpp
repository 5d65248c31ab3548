// Rect transforms: placement by anchors, offsets and pivots, the approximate-equality rule of the setters and
// their refusal of non-finite values, rect propagation and its messages, outside position changes, re-parenting,
// removal and resets.
#include <algorithm>
#include <limits>

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Tests/RectTransformTestSupport.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace RectTransformTests
{
namespace
{
// Builds small trees of rect transforms through the fixture's helpers, changes properties, parents
// or activation, and compares the resulting rect, local position and recorded messages with worked
// values. The messages pile up in a list that TakeRectMessages hands over and empties, so a test
// drains it after its set-up and before the step it checks. Some tests also install process-wide
// hooks or fill a manager slot and have to clear them again. The last suite checks the stored
// layout by type tree and byte count, then reads the bytes into a second object and awakens it.
class RectTransformPlacement : public RectTransformFixture
{
};

// An empty parent rect contributes no size, so the size is the size delta alone, 100 x 100. The
// pivot (0.5, 0.5) is the origin of the rect, which puts its lower left corner at -0.5 * 100 = -50
// on both axes.
TEST_F(RectTransformPlacement, NewRectTransformCentresADefaultSizedRectOnItsPivot)
{
    // Without a rect transform above it the parent rect is empty, whatever the parent is.
    for (bool plainParent : {false, true})
    {
        SCOPED_TRACE(plainParent);
        RectTransform* rect = NewNode("rect");
        if (plainParent)
        {
            GameObject* holder = NewGameObjectWith({Transform::kClassID});
            holder->Activate();
            ASSERT_TRUE(rect->SetParent(static_cast<Transform*>(holder->FindTransform()), Quarn::kLocalPositionStays));
        }
        // x and y agree with an anchored position of zero, so the rect has no reason to move; z
        // lies outside the two-dimensional placement and must come back as 3.
        rect->SetLocalPosition(Vector3f{0.0f, 0.0f, 3.0f});
        EXPECT_TRUE(NearRect(rect->GetRect(), Rectf{-50, -50, 100, 100})) << ToString(rect->GetRect());
        EXPECT_EQ(rect->GetLocalPosition(), (Vector3f{0.0f, 0.0f, 3.0f}));
        // The local x and y are zero, so the shift from own space into the parent's space changes
        // nothing.
        EXPECT_TRUE(NearRect(rect->GetRectInParentSpace(), Rectf{-50, -50, 100, 100}));
    }

    // The lazy computation works without a game object too.
    RectTransform* loose = NewRect();
    EXPECT_TRUE(NearRect(loose->GetRect(), Rectf{-50, -50, 100, 100}));
}

// The size is the anchor span times the parent's size plus the size delta, and the rect starts at
// minus pivot times size. The local position is the point the pivot picks between the two anchors,
// plus the anchored position. Last case: the anchors span 0.5 to 1 of a width of 100, so the width
// is 50 and the rect starts at -25; the pivot picks 0.75, which lies at -50 + 75 = 25.
TEST_F(RectTransformPlacement, AnchorsOffsetsAndPivotsPlaceTheChild)
{
    RectTransform* parent = NewNode("parent");
    // Every expected number in the table is worked out from this parent rect, so the test stops
    // here if it differs.
    ASSERT_TRUE(NearRect(parent->GetRect(), Rectf{-50, -50, 100, 100}));

    struct Case
    {
        Vector2f anchorMin, anchorMax, anchored, sizeDelta, pivot;
        Rectf rect;
        // Measured from the parent's pivot, here its centre: the lower left corner is (-50, -50),
        // and an anchored position of (5, 5) from there gives (-45, -45).
        float localX, localY;
    } cases[] = {
        // Stretched over the parent.
        {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {-50, -50, 100, 100}, 0, 0},
        {{0, 0}, {1, 1}, {10, 0}, {0, 0}, {0.5f, 0.5f}, {-50, -50, 100, 100}, 10, 0},
        // Stretched with a margin of 10 on every side.
        {{0, 0}, {1, 1}, {0, 0}, {-20, -20}, {0.5f, 0.5f}, {-40, -40, 80, 80}, 0, 0},
        // Fixed size anchored at the parent's lower left corner, pivot at its own lower left corner.
        {{0, 0}, {0, 0}, {5, 5}, {30, 20}, {0, 0}, {0, 0, 30, 20}, -45, -45},
        // Anchored at the upper right corner with the pivot at the own upper right corner.
        {{1, 1}, {1, 1}, {0, 0}, {30, 20}, {1, 1}, {-30, -20, 30, 20}, 50, 50},
        // Horizontal stretch over the right half, fixed height, pivot at the middle.
        {{0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {0, 10}, {0.5f, 0.5f}, {-25, -5, 50, 10}, 25, 0},
    };
    for (const Case& c : cases)
    {
        RectTransform* child = NewNode("child");
        ASSERT_TRUE(child->SetParent(parent, Quarn::kLocalPositionStays));
        // The setters run one at a time, so the child passes through mixed states. In the fifth
        // case the lower anchor is already (1, 1) while the upper one is still (0.5, 0.5); the
        // result may depend on the final values only.
        child->SetAnchorMin(c.anchorMin);
        child->SetAnchorMax(c.anchorMax);
        child->SetAnchoredPosition(c.anchored);
        child->SetSizeDelta(c.sizeDelta);
        child->SetPivot(c.pivot);
        SCOPED_TRACE(ToString(c.rect));
        EXPECT_TRUE(NearRect(child->GetRect(), c.rect)) << ToString(child->GetRect());
        EXPECT_TRUE(Near(child->GetLocalPosition().x, c.localX));
        EXPECT_TRUE(Near(child->GetLocalPosition().y, c.localY));
        EXPECT_EQ(child->GetLocalPosition().z, 0.0f);
    }
}

// The link between the two positions works in both directions: the anchored position places the
// transform, and a local position given directly is turned back into an anchored one.
TEST_F(RectTransformPlacement, PositionSetFromOutsideMovesTheAnchoredPosition)
{
    RectTransform* parent = NewNode("parent");
    RectTransform* child = NewStretchedChild("child", parent);
    child->SetAnchoredPosition(Vector2f{10, 0});
    EXPECT_TRUE(Near(child->GetLocalPosition().x, 10.0f));

    // The anchors' reference point is the parent's centre, at 0, so a local x of 20 means an
    // anchored x of 20 and replaces the earlier 10.
    child->SetLocalPosition(Vector3f{20, 0, 0});
    EXPECT_TRUE(Near(child->GetAnchoredPosition().x, 20.0f));
    EXPECT_TRUE(Near(child->GetAnchoredPosition().y, 0.0f));
    EXPECT_EQ(child->GetLocalPosition(), (Vector3f{20, 0, 0}));
    // A move changes neither size nor pivot, and the rect is expressed relative to the pivot, so
    // it stays as it was.
    EXPECT_TRUE(NearRect(child->GetRect(), Rectf{-50, -50, 100, 100}));

    // A new size of the parent moves the pivot with the anchors; the anchored offset stays.
    parent->SetSizeDelta(Vector2f{200, 100});
    // The parent now reaches from -100 to 100. Its middle is still 0, so the reference point for a
    // centred pivot stays put and the local x remains 0 + 20, while the stretched width doubles.
    EXPECT_TRUE(Near(child->GetAnchoredPosition().x, 20.0f));
    EXPECT_TRUE(NearRect(child->GetRect(), Rectf{-100, -50, 200, 100})) << ToString(child->GetRect());
    EXPECT_TRUE(Near(child->GetLocalPosition().x, 20.0f));
}

// A NaN or infinite component is refused by every setter: the property keeps its value and nothing moves. A NaN
// anchored position used to chase itself through the position-change message until the stack ran out.
TEST_F(RectTransformPlacement, SettersRefuseNonFiniteValuesAndKeepTheRect)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    using Setter = void (RectTransform::*)(const Vector2f&);
    using Getter = const Vector2f& (RectTransform::*)() const;
    // Pointers to the setter and getter of each property let one loop put all five through the
    // same checks.
    const struct
    {
        const char* what;
        Setter set;
        Getter get;
    } properties[] = {
        {"anchored position", &RectTransform::SetAnchoredPosition, &RectTransform::GetAnchoredPosition},
        {"size delta", &RectTransform::SetSizeDelta, &RectTransform::GetSizeDelta},
        {"anchor min", &RectTransform::SetAnchorMin, &RectTransform::GetAnchorMin},
        {"anchor max", &RectTransform::SetAnchorMax, &RectTransform::GetAnchorMax},
        {"pivot", &RectTransform::SetPivot, &RectTransform::GetPivot},
    };
    RectTransform* parent = NewNode("parent");
    RectTransform* child = NewStretchedChild("child", parent);
    child->SetAnchoredPosition(Vector2f{10, 0});
    // Taken after the offset of 10 is set, so a refused value that reset the position to zero
    // would show up as well.
    const Rectf rect = child->GetRect();
    const Vector3f position = child->GetLocalPosition();
    // The three values put the bad component in x, in y and in both, so a setter that looked at
    // one component alone would fail.
    for (const auto& property : properties)
        for (const Vector2f bad : {Vector2f{nan, 0}, Vector2f{0, inf}, Vector2f{-inf, nan}})
        {
            SCOPED_TRACE(property.what);
            // The getter returns a reference, so the old value has to be copied; a reference would
            // follow the property and compare equal to itself.
            const Vector2f before = (child->*property.get)();
            (child->*property.set)(bad);
            // A stored NaN cannot slip through this comparison, because NaN is not equal to
            // anything, itself included.
            EXPECT_EQ((child->*property.get)(), before);
            EXPECT_TRUE(NearRect(child->GetRect(), rect)) << ToString(child->GetRect());
            EXPECT_EQ(child->GetLocalPosition(), position);
        }
    // A position set from outside that is not finite reaches the anchored position no more.
    child->SetLocalPosition(Vector3f{nan, 0, 0});
    EXPECT_TRUE(Near(child->GetAnchoredPosition().x, 10.0f));
}

// The tolerance has a fixed part for values near zero and grows with the magnitude: from 0, a step
// of 7e-5 still counts as equal and 9e-5 does not, while at one million a difference of 0.5 is
// equal and 2 is not.
TEST_F(RectTransformPlacement, SettersIgnoreApproximatelyEqualValues)
{
    struct Case
    {
        float a, b;
        bool equal;
    } cases[] = {
        {100.0f, 100.00001f, true}, {0.0f, 7e-5f, true},        {0.0f, 9e-5f, false},
        {1e6f, 1e6f + 0.5f, true},  {1e6f, 1e6f + 2.0f, false}, {-1.0f, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RectTransform::ApproximatelyEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
        // Swapping the arguments must not change the answer, so the tolerance cannot be taken from
        // the first value alone.
        EXPECT_EQ(RectTransform::ApproximatelyEqual(c.b, c.a), c.equal) << c.b << " " << c.a;
    }

    RectTransform* rect = NewNode("rect");
    // Has the rect worked out before the messages are drained, so that what follows reports only
    // the effect of the setters.
    rect->GetRect();
    TakeRectMessages();
    // The literal rounds to the next float above 100, about 7.6e-6 away. It is a different value,
    // so the exact comparison below shows that the setter dropped it instead of storing it.
    rect->SetSizeDelta(Vector2f{100.00001f, 100.0f});
    EXPECT_EQ(rect->GetSizeDelta().x, 100.0f);
    EXPECT_TRUE(TakeRectMessages().empty());

    // x is unchanged and y differs by 20. One component beyond the tolerance is enough for the
    // whole vector to be taken, and it yields a single message.
    rect->SetSizeDelta(Vector2f{100.0f, 120.0f});
    EXPECT_EQ(rect->GetSizeDelta().y, 120.0f);
    EXPECT_EQ(TakeRectMessages(), std::vector<std::string>{"OnRectTransformDimensionsChange rect"});
}

// Children report before their parent and siblings in the order they were attached, which gives
// a1, a, b, root. A branch whose rect does not change is left out together with everything below
// it.
TEST_F(RectTransformPlacement, ResizingSendsDimensionChangesDeepestFirstAndOnlyWhereRectsChanged)
{
    RectTransform* root = NewNode("root");
    RectTransform* a = NewStretchedChild("a", root);
    NewStretchedChild("a1", a);
    NewStretchedChild("b", root);
    // Fixed size at the centre: a symmetric resize of the root leaves its rect alone, and its stretched child
    // is not visited.
    RectTransform* fixed = NewNode("fixed");
    ASSERT_TRUE(fixed->SetParent(root, Quarn::kLocalPositionStays));
    NewStretchedChild("fixed1", fixed);
    // Creating and attaching the nodes may already have sent messages; they are discarded so that
    // the list compared below holds the resize alone.
    TakeRectMessages();

    root->SetSizeDelta(Vector2f{300, 100});
    EXPECT_EQ(TakeRectMessages(),
              (std::vector<std::string>{"OnRectTransformDimensionsChange a1", "OnRectTransformDimensionsChange a",
                                        "OnRectTransformDimensionsChange b", "OnRectTransformDimensionsChange root"}));
    EXPECT_TRUE(NearRect(a->GetRect(), Rectf{-150, -50, 300, 100}));
    // Both anchors sit at 0.5, so the anchor span is zero and the width is 0 * 300 + 100 = 100, as
    // before.
    EXPECT_TRUE(NearRect(fixed->GetRect(), Rectf{-50, -50, 100, 100}));
}

// An empty notification mask must not switch the messages off, and a rect transform that belongs
// to no game object gives the same answer.
TEST_F(RectTransformPlacement, ChangeMessagesStayOnWhateverTheMask)
{
    RectTransform* rect = NewNode("rect");
    EXPECT_TRUE(rect->SendsChangeMessages());
    rect->NotificationMaskChanged(0);
    EXPECT_TRUE(rect->SendsChangeMessages());
    EXPECT_TRUE(NewRect()->SendsChangeMessages());
}

// The child is 200 - 20 = 180 wide and 100 - 20 = 80 high under the first parent. The second
// parent measures 50 x 60, so with anchors that still stretch, the size delta has to become (130,
// 20) to keep that size, and the local position has to make up for the parent standing at (30,
// 40).
TEST_F(RectTransformPlacement, ReparentingWithTheWorldPoseKeptKeepsTheWorldRectangle)
{
    RectTransform* first = NewNode("first");
    first->SetSizeDelta(Vector2f{200, 100});
    RectTransform* second = NewNode("second");
    second->SetAnchoredPosition(Vector2f{30, 40});
    second->SetSizeDelta(Vector2f{50, 60});
    RectTransform* child = NewStretchedChild("child", first);
    child->SetSizeDelta(Vector2f{-20, -20});
    child->SetAnchoredPosition(Vector2f{5, -5});
    // Rect and position are copied before the move, since the child's own values are rewritten by
    // it.
    const Rectf before = child->GetRect();
    const Vector3f worldBefore = child->GetPosition();
    ASSERT_TRUE(NearRect(before, Rectf{-90, -40, 180, 80}));

    ASSERT_TRUE(child->SetParent(second, Quarn::kWorldPositionStays));

    EXPECT_TRUE(Near(child->GetRect().width, before.width)) << ToString(child->GetRect());
    EXPECT_TRUE(Near(child->GetRect().height, before.height)) << ToString(child->GetRect());
    // The rect is relative to the pivot and says nothing about where the child stands, so the
    // world position is compared separately.
    const Vector3f worldAfter = child->GetPosition();
    EXPECT_TRUE(Near(worldAfter.x, worldBefore.x) && Near(worldAfter.y, worldBefore.y))
        << worldAfter.x << ", " << worldAfter.y;
}

// Deactivation with mode 0 is silent and with mode 1 reaches every rect transform from the root
// down, including those on which Deactivate was not called directly.
TEST_F(RectTransformPlacement, RemovalTellsTheWholeSubtreeAndOtherModesTellNobody)
{
    RectTransform* root = NewNode("root");
    RectTransform* child = NewStretchedChild("child", root);
    NewStretchedChild("grandchild", child);
    TakeRectMessages();

    root->Deactivate(0);
    EXPECT_TRUE(TakeRectMessages().empty());

    root->Deactivate(1);
    std::vector<std::string> messages = TakeRectMessages();
    // Sorted so that the test fixes who is told but not in which order, unlike the dimension
    // changes, whose order is checked.
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, (std::vector<std::string>{"OnRectTransformRemoved child", "OnRectTransformRemoved grandchild",
                                                  "OnRectTransformRemoved root"}));
}

// Lives at namespace scope so that the lambda can raise it without a capture. It keeps its value
// when the test is repeated in one process, hence the reset inside the test.
int gReapplyCalls = 0;

// The hook alone is not enough: while the manager slot is empty, neither awakening nor
// deactivation calls it. With the slot filled, the two calls below raise the counter once each.
TEST_F(RectTransformPlacement, DrivenPropertiesAreReappliedOnlyWithTheScriptingManager)
{
    Quarn::UI::SetReapplyDrivenPropertiesCall([](RectTransform&) { ++gReapplyCalls; });
    gReapplyCalls = 0;
    RectTransform* rect = NewNode("rect");
    rect->AwakeAfterLoad(0);
    rect->Deactivate(0);
    EXPECT_EQ(gReapplyCalls, 0);

    // A plain game object serves as the manager, since it is the filled slot that matters here and
    // not the class of the object in it.
    Object* manager = NewGameObject();
    SetManagerInSlot(kMonoManagerSlot, manager);
    rect->AwakeAfterLoad(0);
    rect->Deactivate(1);
    EXPECT_EQ(gReapplyCalls, 2);
    // Slot and hook are process-wide, so both are emptied here; otherwise they would still be set
    // for the tests that follow.
    SetManagerInSlot(kMonoManagerSlot, nullptr);
    Quarn::UI::SetReapplyDrivenPropertiesCall(nullptr);

    // Driven-property bookkeeping is empty.
    rect->SetDrivenByObject(manager);
    rect->SetDrivenProperties(0xFF);
    // Both setters accept their argument and drop it: a valid object goes in and null comes out,
    // 0xFF goes in and 0 comes out.
    EXPECT_EQ(rect->GetDrivenByObject(), nullptr);
    EXPECT_EQ(rect->GetDrivenProperties(), 0u);
}

// Reset writes the five properties back without recomputing the rect, so until something else
// triggers that, GetRect still answers for the old values.
TEST_F(RectTransformPlacement, ResetRestoresThePropertiesButNotTheRect)
{
    RectTransform* rect = NewNode("rect");
    rect->SetAnchorMin(Vector2f{0, 0});
    rect->SetAnchorMax(Vector2f{1, 1});
    rect->SetAnchoredPosition(Vector2f{3, 4});
    rect->SetSizeDelta(Vector2f{10, 20});
    rect->SetPivot(Vector2f{0, 1});
    // Forces the computation before the reset. With no parent the size is (10, 20), and the pivot
    // (0, 1) puts the rect at (0, -20); the default properties would give (-50, -50, 100, 100)
    // instead.
    const Rectf cached = rect->GetRect();

    rect->Reset();
    EXPECT_EQ(rect->GetAnchorMin(), (Vector2f{0.5f, 0.5f}));
    EXPECT_EQ(rect->GetAnchorMax(), (Vector2f{0.5f, 0.5f}));
    EXPECT_EQ(rect->GetAnchoredPosition(), (Vector2f{0, 0}));
    EXPECT_EQ(rect->GetSizeDelta(), (Vector2f{100, 100}));
    EXPECT_EQ(rect->GetPivot(), (Vector2f{0.5f, 0.5f}));
    EXPECT_EQ(rect->GetRect(), cached);
}

TEST_F(RectTransformPlacement, TransformMergedIntoTheRectTransformOfALoadedGameObjectKeepsItsPose)
{
    // A loaded game object listing a plain transform and a rect transform keeps the rect transform, which
    // takes the plain one's pose: x and y as its anchored position, so that its awakening places it there.
    GameObject* gameObject = NewGameObject();
    Transform* plain = static_cast<Transform*>(NewComponent(Transform::kClassID));
    const Vector3f position{5, 6, 7};
    // The squares of the raw components add up to 1.02, so this is not yet a unit rotation.
    // Normalising it first allows the exact comparison at the end.
    const Quaternionf rotation = Transform::NormalizeSafe({0.2f, 0.4f, 0.1f, 0.9f});
    plain->SetLocalTRS(position, rotation, {2, 3, 4});
    RectTransform* rect = NewRect();
    // Both transforms are entered in the same game object, which produces the double entry that
    // the consistency check has to resolve.
    gameObject->AttachTransformEntry(plain);
    gameObject->AttachTransformEntry(rect);
    // Empties the captured output so that the count of 1 below covers the merge alone.
    ObjectTests::CapturedConsole().clear();

    // The merge happens in this call. The plain transform must not be used afterwards, as the rect
    // transform has taken its place.
    gameObject->CheckConsistency();
    ASSERT_EQ(gameObject->FindTransform(), rect);
    EXPECT_EQ(ObjectTests::CountCaptured("GameObject has multiple Transform components! Merged into single one."), 1);
    // Awakening derives x and y from the anchored position. Had the merge copied the local
    // position only, the transform would be pulled back to (0, 0); z, rotation and scale are not
    // derived and have to survive as merged.
    rect->AwakeAfterLoad(3);
    EXPECT_EQ(rect->GetAnchoredPosition(), (Vector2f{5, 6}));
    EXPECT_EQ(rect->GetLocalPosition(), position);
    EXPECT_EQ(rect->GetLocalRotation(), rotation);
    EXPECT_EQ(rect->GetLocalScale(), (Vector3f{2, 3, 4}));
}

// The sprite query is a process-wide hook. Clearing it in TearDown instead of at the end of the
// test also covers a test that stops early at a failed assertion.
class RectTransformSpriteReset : public RectTransformFixture
{
protected:
    void TearDown() override
    {
        Quarn::UI::SetSpriteGeometryQuery(nullptr);
        RectTransformFixture::TearDown();
    }
};

// The size is the sprite's pixel size divided by its pixels per unit, and the pivot is the
// distance from the lower bound to the origin as a fraction of that size. The steps share one rect
// transform, so each starts with what the one before it left.
TEST_F(RectTransformSpriteReset, ResetFromContextSizesAfterTheSprite)
{
    // No sprite renderer: nothing changes.
    RectTransform* plain = NewNode("plain");
    plain->ResetFromContext();
    EXPECT_EQ(plain->GetSizeDelta(), (Vector2f{100, 100}));

    GameObject* gameObject = NewGameObjectWith({RectTransform::kClassID, kSpriteRendererClassID});
    RectTransform* rect = static_cast<RectTransform*>(gameObject->FindTransform());

    // A renderer without a sprite gives a unit size.
    rect->ResetFromContext();
    // The component is present but no query is installed yet, so there is no sprite to measure.
    EXPECT_EQ(rect->GetSizeDelta(), (Vector2f{1, 1}));

    // 200 x 100 pixels at 100 pixels per unit, bounds from (-0.5, -0.25): size (2, 1), pivot (0.25, 0.25).
    Quarn::UI::SetSpriteGeometryQuery(
        [](Quarn::Component&, Quarn::UI::SpriteGeometry& sprite)
        {
            sprite.rect = Rectf{0, 0, 200, 100};
            sprite.pixelsToUnits = 100.0f;
            sprite.localBoundsMin = Vector2f{-0.5f, -0.25f};
            return true;
        });
    rect->ResetFromContext();
    // 200 / 100 = 2 and 100 / 100 = 1. The origin lies 0.5 above the lower bound in x and 0.25 in
    // y, giving pivots of 0.5 / 2 and 0.25 / 1.
    EXPECT_EQ(rect->GetSizeDelta(), (Vector2f{2, 1}));
    EXPECT_EQ(rect->GetPivot(), (Vector2f{0.25f, 0.25f}));

    // A sprite of zero width keeps the pivot; zero pixels per unit counts as no sprite instead of dividing.
    Quarn::UI::SetSpriteGeometryQuery(
        [](Quarn::Component&, Quarn::UI::SpriteGeometry& sprite)
        {
            sprite.rect = Rectf{0, 0, 0, 100};
            sprite.pixelsToUnits = 100.0f;
            return true;
        });
    rect->ResetFromContext();
    // The height is still taken over, 100 / 100 = 1. Only the pivot is skipped, since its x would
    // need a division by the width of 0; the 0.25 expected next is left from the previous step.
    EXPECT_EQ(rect->GetSizeDelta(), (Vector2f{0, 1}));
    EXPECT_EQ(rect->GetPivot(), (Vector2f{0.25f, 0.25f}));
    Quarn::UI::SetSpriteGeometryQuery(
        [](Quarn::Component&, Quarn::UI::SpriteGeometry& sprite)
        {
            sprite.rect = Rectf{0, 0, 64, 64};
            sprite.pixelsToUnits = 0.0f;
            return true;
        });
    rect->ResetFromContext();
    EXPECT_EQ(rect->GetSizeDelta(), (Vector2f{1, 1}));
}
} // namespace
} // namespace RectTransformTests

namespace RectTransformTests
{
namespace
{
class RectTransformTransfer : public RectTransformFixture
{
};

// Describes the last `count` nodes of the tree, one line each with level, name, type and flags,
// such as "2 x float 0".
std::vector<std::string> DescribeTail(const TypeTree& tree, int32_t count)
{
    std::vector<std::string> lines;
    // The lower bound of 0 keeps the index valid when the tree has fewer nodes than asked for; all
    // of them are then listed.
    for (int32_t i = std::max(0, tree.GetNodeCount() - count); i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeCursor cursor(&tree, i);
        // Bit 0x8000 is masked out of the flags, so the expected lines do not depend on it.
        lines.push_back(std::to_string(cursor.GetNode().m_Level) + " " + cursor.Name() + " " + cursor.Type() + " " +
                        std::to_string(cursor.MetaFlags() & ~0x8000u));
    }
    return lines;
}

TEST_F(RectTransformTransfer, LayoutFollowsTheTransformAndStreamsRoundTrip)
{
    RectTransform* source = NewRect();
    source->SetAnchorMin(Vector2f{0.1f, 0.2f});
    source->SetAnchorMax(Vector2f{0.3f, 0.4f});
    source->SetAnchoredPosition(Vector2f{5, 6});
    source->SetSizeDelta(Vector2f{7, 8});
    source->SetPivot(Vector2f{0.9f, 1.0f});

    TypeTree tree;
    GenerateTypeTree(*source, tree, 0);
    EXPECT_EQ(std::string(TypeTreeCursor(&tree, 0).Type()), "RectTransform");
    std::vector<std::string> expected;
    // The names stand in storage order. Each vector adds one node and its two floats, which makes
    // the 15 nodes compared below.
    for (const char* name : {"m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta", "m_Pivot"})
    {
        expected.push_back(std::string("1 ") + name + " Vector2f 0");
        expected.push_back("2 x float 0");
        expected.push_back("2 y float 0");
    }
    // One node more than the five properties take, so it shows that they directly follow the
    // transform's own fields with nothing in between.
    EXPECT_EQ(DescribeTail(tree, 16).front(), "2 m_PathID SInt64 65537"); // the end of the parent reference
    EXPECT_EQ(DescribeTail(tree, 15), expected);

    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    source->TransferWrite(writer);
    ASSERT_TRUE(writer.FinishWriting());
    const uint64_t size = sink.GetSize();
    // Owner reference, the transform's ten floats, an empty children list, the parent, then ten floats.
    EXPECT_EQ(size, 12u + 40u + 4u + 12u + 40u);

    RectTransform* read = NewRect();
    MemoryCacherReadBlocks blocks(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(blocks, 0, size);
    read->TransferRead(reader);
    reader.End();
    // Asked before the values are compared, so a failed read shows up as such and not merely as
    // wrong numbers.
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(read->GetAnchorMin(), (Vector2f{0.1f, 0.2f}));
    EXPECT_EQ(read->GetAnchorMax(), (Vector2f{0.3f, 0.4f}));
    EXPECT_EQ(read->GetAnchoredPosition(), (Vector2f{5, 6}));
    EXPECT_EQ(read->GetSizeDelta(), (Vector2f{7, 8}));
    EXPECT_EQ(read->GetPivot(), (Vector2f{0.9f, 1.0f}));

    // Awakening after the load places the transform by the loaded values.
    read->AwakeAfterLoad(0);
    // The source was placed by its setters and this object by awakening. Both have to arrive at
    // the same numbers from the same properties, so the comparison is exact.
    EXPECT_EQ(read->GetRect(), source->GetRect());
    EXPECT_EQ(read->GetLocalPosition(), source->GetLocalPosition());
}
} // namespace
} // namespace RectTransformTests
