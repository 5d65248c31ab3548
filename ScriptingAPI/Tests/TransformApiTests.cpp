// Transform through the managed API: positions three levels deep, translation and rotation in world and own
// space, Euler angles and axes, rotation about a point, the matrices, the parent property's warning for rect
// transforms, the child enumerator, and dead receivers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
using QuarnEngine::Vector3;
using ManagedTransform = QuarnEngine::Transform;

namespace
{
// A global because the log hook is a plain function and carries no state of its own. It outlives a
// test, so a test clears it before counting.
std::vector<std::string> gWarnings;

/// Records the parent warnings (the allocator's notes on new address regions come whenever they come).
void TransformApiRecordLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    // The null check has to come first, since building a std::string from a null pointer is
    // undefined. Other log lines are dropped so that the exact warning count does not depend on
    // them.
    if (message != nullptr && std::string(message).find("RectTransform") != std::string::npos)
        gWarnings.emplace_back(message);
}

class TransformApi : public ObjectApiFixture
{
protected:
    // Creates a native object with the named transform class and returns the managed handle of its
    // transform. Passing false to SetParent keeps the local values, so a new child sits at its
    // parent's pose and takes on the parent's turn.
    static ManagedTransform* NewTransform(const char* name, ManagedTransform* parent = nullptr,
                                          const char* transformClass = "Transform")
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, transformClass, nullptr);
        auto* transform = Handle<ManagedTransform>(go->FindTransform());
        if (parent != nullptr)
            transform->SetParent(parent, false);
        return transform;
    }
    // The cast is unchecked and relies on the handle still having its native object, so a test
    // that destroys the object has to fetch what it needs through this first.
    static Quarn::Transform* Native(ManagedTransform* transform)
    {
        return static_cast<Quarn::Transform*>(transform->GetNativeObjectPtr());
    }
};

// Turns a vector into text so that expectations can be written as "1 2 3" and compared without a
// tolerance per component. Only three significant digits survive, so 1234 would print as 1.23e+03;
// expected values have to stay short.
std::string Text(const Vector3& v)
{
    char buffer[96];
    // Rounded to thousandths: a quarter turn leaves float noise in the last bits.
    auto rounded = [](float value) { return std::round(double(value) * 1000.0) / 1000.0 + 0.0; };
    std::snprintf(buffer, sizeof(buffer), "%.3g %.3g %.3g", rounded(v.x), rounded(v.y), rounded(v.z));
    std::string text = buffer;
    // Only a "-0" that is a whole number loses its sign: it must be followed by a space or the end
    // of the text. In "-0.5" the search steps past it and the sign stays.
    for (size_t at = text.find("-0"); at != std::string::npos; at = text.find("-0", at))
        if (at + 2 == text.size() || text[at + 2] == ' ')
            text.erase(at, 1);
        else
            ++at;
    return text;
}

} // namespace

TEST_F(TransformApi, PositionsAndTranslationInWorldAndOwnSpace)
{
    ManagedTransform* root = NewTransform("root");
    ManagedTransform* middle = NewTransform("middle", root);
    ManagedTransform* leaf = NewTransform("leaf", middle);
    root->set_position(Vector3{1.0f, 0.0f, 0.0f});
    middle->set_localPosition(Vector3{0.0f, 2.0f, 0.0f});
    leaf->set_localPosition(Vector3{0.0f, 0.0f, 3.0f});
    // No level is turned or scaled, so the three offsets simply add up: (1,0,0) + (0,2,0) +
    // (0,0,3).
    EXPECT_EQ(Text(leaf->get_position()), "1 2 3");
    leaf->set_position(Vector3{0.0f, 0.0f, 0.0f});
    // Setting the world position has to work back through the parents: middle stands at (1,2,0) in
    // the world, so the world origin is (-1,-2,0) from there.
    EXPECT_EQ(Text(leaf->get_localPosition()), "-1 -2 0");
    leaf->set_localScale(Vector3{2.0f, 2.0f, 2.0f});
    EXPECT_EQ(Text(leaf->get_localScale()), "2 2 2");

    // Turned a quarter about y: its own x axis is the world's -z.
    const struct
    {
        const char* what;
        std::function<void(ManagedTransform*)> move;
        std::string position;
    } moves[] = {
        {"world space", [](ManagedTransform* t) { t->Translate(Vector3{1.0f, 0.0f, 0.0f}, QuarnEngine::RelativeSpace::World); },
         "1 0 0"},
        {"own space", [](ManagedTransform* t) { t->Translate(Vector3{1.0f, 0.0f, 0.0f}, QuarnEngine::RelativeSpace::Self); },
         "0 0 -1"},
        {"own space by default", [](ManagedTransform* t) { t->TranslateSelf(Vector3{1.0f, 0.0f, 0.0f}); }, "0 0 -1"},
        {"any non-zero space is own space",
         [](ManagedTransform* t) { t->TranslateXYZ(1.0f, 0.0f, 0.0f, static_cast<QuarnEngine::RelativeSpace>(2)); }, "0 0 -1"},
        {"components, world", [](ManagedTransform* t) { t->TranslateXYZ(0.0f, 1.0f, 0.0f, QuarnEngine::RelativeSpace::World); },
         "0 1 0"},
    };
    for (const auto& c : moves)
    {
        SCOPED_TRACE(c.what);
        // Each row gets a fresh transform at the origin, because translations add up and a reused
        // one would carry the previous row's move.
        ManagedTransform* turned = NewTransform("turned");
        // The native conversion takes radians, so a quarter turn is 1.5707964 here, while the
        // managed Euler angles in the other tests are in degrees.
        Native(turned)->SetRotation(EulerToQuaternion(Vector3f{0.0f, 1.5707964f, 0.0f}));
        c.move(turned);
        EXPECT_EQ(Text(turned->get_position()), c.position);
    }
    // The root is unturned and stands at (1,0,0), so points gain or lose that offset. The
    // direction below ignores position: treated as a point it would come out as (-1,0,5).
    EXPECT_EQ(Text(root->TransformPoint(Vector3{0.0f, 1.0f, 0.0f})), "1 1 0");
    EXPECT_EQ(Text(root->InverseTransformPoint(Vector3{1.0f, 1.0f, 0.0f})), "0 1 0");
    EXPECT_EQ(Text(root->InverseTransformDirection(Vector3{0.0f, 0.0f, 5.0f})), "0 0 5");
}

TEST_F(TransformApi, RotationEulerAnglesAxesAndRotateInWorldAndOwnSpace)
{
    ManagedTransform* turned = NewTransform("turned");
    turned->set_eulerAngles(Vector3{0.0f, 90.0f, 0.0f});
    EXPECT_EQ(Text(turned->get_eulerAngles()), "0 90 0");
    // A positive quarter about y carries x to -z and z to +x and leaves y alone; the expected axes
    // in the tests below build on this.
    EXPECT_EQ(Text(turned->get_right()), "0 0 -1");
    EXPECT_EQ(Text(turned->get_up()), "0 1 0");
    EXPECT_EQ(Text(turned->get_forward()), "1 0 0");
    const QuarnEngine::Quaternion rotation = turned->get_rotation();
    const Quaternionf native = Native(turned)->GetRotation();
    // Compared exactly, without rounding: the managed getter has to hand on the native floats
    // unchanged. For a turn about y these two are the components that are not zero.
    EXPECT_EQ(rotation.y, native.y);
    EXPECT_EQ(rotation.w, native.w);

    // Each starts turned a quarter about y; a quarter about x then tips forward down in own space and leaves
    // it along world x in world space.
    using QuarnEngine::RelativeSpace;
    // A space value of 2 is treated differently by the two families of calls: Translate takes it
    // as own space, since only World is singled out there, while Rotate takes it as world space,
    // since only Self is. Merging the two checks would break one of the tests.
    const struct
    {
        const char* what;
        bool underTurnedParent;
        std::function<void(ManagedTransform*)> turn;
        std::string forward;
    } turns[] = {
        {"own space", false, [](ManagedTransform* t) { t->Rotate(Vector3{90.0f, 0.0f, 0.0f}, RelativeSpace::Self); },
         "0 -1 0"},
        {"own space by default", false, [](ManagedTransform* t) { t->RotateSelf(Vector3{90.0f, 0.0f, 0.0f}); }, "0 -1 0"},
        {"world space", false, [](ManagedTransform* t) { t->Rotate(Vector3{90.0f, 0.0f, 0.0f}, RelativeSpace::World); },
         "1 0 0"},
        {"any space but own is world space", false,
         [](ManagedTransform* t) { t->Rotate(Vector3{90.0f, 0.0f, 0.0f}, static_cast<RelativeSpace>(2)); }, "1 0 0"},
        {"own space composes the local rotation", true,
         [](ManagedTransform* t) { t->Rotate(Vector3{90.0f, 0.0f, 0.0f}, RelativeSpace::Self); }, "0 -1 0"},
        {"world space under a turned parent", true,
         [](ManagedTransform* t) { t->Rotate(Vector3{90.0f, 0.0f, 0.0f}, RelativeSpace::World); }, "1 0 0"},
    };
    for (const auto& c : turns)
    {
        SCOPED_TRACE(c.what);
        ManagedTransform* subject = NewTransform("subject");
        if (c.underTurnedParent)
        {
            // The quarter turn comes from the parent here and the subject's local rotation stays
            // identity, so local and world rotation differ. A world turn written straight into the
            // local rotation would be turned again by the parent and leave forward at 0 0 -1
            // instead of 1 0 0.
            ManagedTransform* parent = NewTransform("parent");
            parent->set_eulerAngles(Vector3{0.0f, 90.0f, 0.0f});
            subject->SetParent(parent, false);
        }
        else
            subject->set_localRotation(QuarnEngine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
        // Both ways of setting up must begin from the same forward, or the expected directions
        // after the turn would mean nothing.
        EXPECT_EQ(Text(subject->get_forward()), "1 0 0");
        c.turn(subject);
        EXPECT_EQ(Text(subject->get_forward()), c.forward);
        EXPECT_EQ(Text(subject->get_position()), "0 0 0");
    }
}

TEST_F(TransformApi, RotateAroundAPointTurnsPositionAndOrientation)
{
    // Each row starts at (1,0,0) facing +z and turns about the y axis by degrees. In the last row
    // the arm from the point (3,0,0) is (-2,0,0); half a turn makes it (2,0,0), so the subject
    // lands at 5 0 0 and faces -z. About its own position the arm is zero, and only the facing
    // changes.
    const struct
    {
        const char* what;
        Vector3 point;
        float angle;
        std::string position, forward;
    } cases[] = {
        {"a quarter about the origin", Vector3{0.0f, 0.0f, 0.0f}, 90.0f, "0 0 -1", "1 0 0"},
        {"no angle changes nothing", Vector3{0.0f, 0.0f, 0.0f}, 0.0f, "1 0 0", "0 0 1"},
        {"about its own position only turns it", Vector3{1.0f, 0.0f, 0.0f}, 90.0f, "1 0 0", "1 0 0"},
        {"a half about a point beside it", Vector3{3.0f, 0.0f, 0.0f}, 180.0f, "5 0 0", "0 0 -1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ManagedTransform* subject = NewTransform("subject");
        subject->set_position(Vector3{1.0f, 0.0f, 0.0f});
        subject->RotateAround(c.point, Vector3{0.0f, 1.0f, 0.0f}, c.angle);
        EXPECT_EQ(Text(subject->get_position()), c.position);
        EXPECT_EQ(Text(subject->get_forward()), c.forward);
    }
}

TEST_F(TransformApi, MatricesMapBetweenLocalAndWorldSpace)
{
    ManagedTransform* parent = NewTransform("parent");
    parent->set_position(Vector3{1.0f, 2.0f, 3.0f});
    parent->set_eulerAngles(Vector3{0.0f, 90.0f, 0.0f});
    ManagedTransform* child = NewTransform("child", parent);
    // The child's own scale stretches what lies inside it but not its own local position, which is
    // measured in the parent's space.
    child->set_localScale(Vector3{2.0f, 2.0f, 2.0f});
    child->set_localPosition(Vector3{0.0f, 1.0f, 0.0f});

    QuarnEngine::Matrix4x4 toWorld = child->get_localToWorldMatrix();
    QuarnEngine::Matrix4x4 toLocal = child->get_worldToLocalMatrix();
    // Traced through: (0,0,1) is scaled to (0,0,2), moved by the local position to (0,1,2), turned
    // by the parent to (2,1,0) and moved by (1,2,3) to 3 3 3. A different order of scale, turn and
    // move would give another point.
    EXPECT_EQ(Text(toWorld.MultiplyPoint(Vector3{0.0f, 0.0f, 1.0f})), "3 3 3");
    EXPECT_EQ(Text(toWorld.MultiplyPoint(Vector3{0.0f, 0.0f, 1.0f})),
              Text(child->TransformPoint(Vector3{0.0f, 0.0f, 1.0f})));
    EXPECT_EQ(Text(toLocal.MultiplyPoint(Vector3{3.0f, 3.0f, 3.0f})), "0 0 1");
    QuarnEngine::Matrix4x4 product = QuarnEngine::Matrix4x4::op_Multiply(toLocal, toWorld);
    // The two matrices must cancel out. A point with three different non-zero components is used
    // so that a swapped axis, a lost sign or a leftover offset would show.
    EXPECT_EQ(Text(product.MultiplyPoint(Vector3{4.0f, -5.0f, 6.0f})), "4 -5 6");
}

TEST_F(TransformApi, ParentsChildrenAndTheEnumerator)
{
    ManagedTransform* root = NewTransform("root");
    ManagedTransform* first = NewTransform("first", root);
    ManagedTransform* second = NewTransform("second", root);
    EXPECT_EQ(root->get_childCount(), 2);
    EXPECT_EQ(first->get_parent(), root);
    EXPECT_EQ(root->get_parent(), nullptr);
    EXPECT_EQ(second->get_root(), root);
    EXPECT_TRUE(second->IsChildOf(root));
    EXPECT_EQ(ManagedTransform::Find(root, tollan::NewString("second")), second);

    // Asks for a new enumerator on each visit, so the walk begins at the first child and follows
    // the current sibling order. Each name is followed by a space, and a transform without
    // children yields an empty string because the first MoveNext is already false.
    auto visit = [](ManagedTransform* transform) {
        std::string names;
        QuarnEngine::ChildEnumerator* children = transform->GetEnumerator().Get();
        while (children->MoveNext())
            names += tollan::StringToUTF8(QuarnEngine::Object::get_name(
                         static_cast<QuarnEngine::Object*>(children->get_Current()))) + " ";
        return names;
    };
    EXPECT_EQ(visit(root), "first second ");
    EXPECT_EQ(visit(first), "");
    second->SetAsFirstSibling();
    EXPECT_EQ(visit(root), "second first ");

    // The parent property warns for rect transforms only, and reparents both (world pose kept).
    SetLogPreprocessHook(&TransformApiRecordLog);
    // Emptied after the hook is in place and before either reparenting, so the counts below cover
    // these two calls alone.
    gWarnings.clear();
    ManagedTransform* plain = NewTransform("plain");
    plain->set_position(Vector3{5.0f, 0.0f, 0.0f});
    plain->set_parent(first);
    EXPECT_TRUE(gWarnings.empty());
    ManagedTransform* rect = NewTransform("rect", nullptr, "RectTransform");
    // The warning depends on the handle being a rect transform, so this is settled before the
    // count is taken; with a plain transform a missing warning would say nothing about the
    // property.
    ASSERT_TRUE(tollan::IsInstanceOf(rect, QuarnEngine::RectTransform::ManagedClass()));
    rect->set_parent(first);
    // The hook is process-wide, so it is taken out as soon as the last call of interest is done.
    SetLogPreprocessHook(nullptr);
    EXPECT_EQ(gWarnings.size(), 1u);
    EXPECT_EQ(rect->get_parent(), first);
    EXPECT_EQ(plain->get_parent(), first);
    EXPECT_EQ(Text(plain->get_position()), "5 0 0");
    // A parent inside its own subtree is refused without a word.
    root->SetParentKeepingWorldPose(first);
    // First is a child of root, so accepting it as root's parent would close a cycle. The call
    // leaves the hierarchy as it was, and root still has no parent.
    EXPECT_EQ(root->get_parent(), nullptr);
}

TEST_F(TransformApi, MembersOnNullOrDestroyedTransformsRaiseTheEmptyNullReference)
{
    ManagedTransform* doomed = NewTransform("doomed");
    // Only the native object goes away; the managed handle is kept and used as the receiver in the
    // rows below. The game object is looked up through the native transform before that transform
    // is destroyed with it.
    DestroyGameObjectImmediate(static_cast<Quarn::GameObject*>(Native(doomed)->GetGameObjectPtr()));
    // The type name, a colon, a space and then no message. The comparison is exact, so adding a
    // message to the exception would fail each row.
    const std::string empty = "NullReferenceException: ";
    const struct
    {
        const char* what;
        // Rows with a null receiver use the static forms that take the transform as an argument,
        // because calling a C++ member function through a null pointer is undefined. In the
        // enumerator row GetEnumerator and MoveNext share one call, so it does not tell which of
        // the two raises.
        std::function<void()> call;
        std::string raised;
    } calls[] = {
        {"position of null", [] {
             Vector3 position{};
             ManagedTransform::INTERNAL_get_position(nullptr, &position);
         },
         empty},
        {"position of a destroyed one", [&] { doomed->set_position(Vector3{}); }, empty},
        {"translate a destroyed one", [&] { doomed->TranslateSelf(Vector3{1.0f, 0.0f, 0.0f}); }, empty},
        {"rotation of a destroyed one", [&] { doomed->get_rotation(); }, empty},
        {"Euler angles of a destroyed one", [&] { doomed->set_eulerAngles(Vector3{}); }, empty},
        {"rotate a destroyed one in world space",
         [&] { doomed->Rotate(Vector3{1.0f, 0.0f, 0.0f}, QuarnEngine::RelativeSpace::World); }, empty},
        {"rotate a destroyed one about a point",
         [&] { doomed->RotateAround(Vector3{}, Vector3{0.0f, 1.0f, 0.0f}, 10.0f); }, empty},
        {"matrix of null", [] {
             QuarnEngine::Matrix4x4 matrix{};
             ManagedTransform::INTERNAL_get_localToWorldMatrix(nullptr, &matrix);
         },
         empty},
        {"parent of a destroyed one", [&] { doomed->get_parent(); }, empty},
        {"child of null", [] { ManagedTransform::GetChild(nullptr, 0); }, empty},
        {"enumerating a destroyed one", [&] { doomed->GetEnumerator()->MoveNext(); }, empty},
    };
    for (const auto& c : calls)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EngineApiTests::RaisedText(c.call), c.raised);
    }
}
