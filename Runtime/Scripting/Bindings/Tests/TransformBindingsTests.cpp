// The Transform and RectTransform bindings, reached by their full texts: one table of rows per class over
// pose, parenting, sibling order, matrices, conversions, look-ups by path and index, and layout fields.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Scripting/Bindings/Tests/BindingRows.h"
#include "Runtime/Scripting/Bindings/Tests/BindingsFixture.h"

namespace BindingTests
{
namespace
{
using NativeRectTransform = Quarn::UI::RectTransform;

// Checks transform bindings by running tables of rows, in which a lambda performs calls and
// returns text to compare with the expected text or the expected exception. Small formatters turn
// vectors and quaternions into that text. The rows of a table share one hierarchy and run from top
// to bottom, so a row starts from the pose, parents and order the rows before it left behind.
// Moving, adding or removing a row can therefore change the results of later ones. Native objects
// are prepared directly, while the bindings receive their scripting twins.
std::string V3(const Vector3f& v)
{
    return Floats({v.x, v.y, v.z});
}
// Components are written in the order x, y, z, w, so "0 0 0 1" is the identity and "0 0 1 0" a
// half turn about z.
std::string Q(const Quaternionf& q)
{
    return Floats({q.x, q.y, q.z, q.w});
}
std::string V2(const Vector2f& v)
{
    return Floats({v.x, v.y});
}

/// parent at (10, 0, 0) scaled by 2, turned a half turn about z
/// ├─ a at local (1, 0, 0)
/// │  └─ deep
/// ├─ b
/// └─ c (inactive)
class TransformBindings : public BindingsFixture
{
protected:
    // Builds the tree top down, since a parent has to exist before its child. Creation order gives
    // the sibling order a, b, c that the sibling rows start from.
    void SetUp() override
    {
        BindingsFixture::SetUp();
        parentGo = NewGameObject("parent");
        a = NewGameObject("a", parentGo);
        deep = NewGameObject("deep", a);
        b = NewGameObject("b", parentGo);
        c = NewGameObject("c", parentGo);
        c->SetActive(false);
        TransformOf(parentGo).SetLocalPosition(Vector3f{10.0f, 0.0f, 0.0f});
        TransformOf(parentGo).SetLocalScale(Vector3f{2.0f, 2.0f, 2.0f});
        // With x, y, z, w = 0, 0, 1, 0 this half turn flips x and y and leaves z. Together with
        // scale 2 and the offset, a local point (x, y, z) lands at (10 - 2x, -2y, 2z).
        TransformOf(parentGo).SetLocalRotation(Quaternionf{0.0f, 0.0f, 1.0f, 0.0f});
        TransformOf(a).SetLocalPosition(Vector3f{1.0f, 0.0f, 0.0f});
        parent = Twin(&TransformOf(parentGo));
        at = Twin(&TransformOf(a));
        bt = Twin(&TransformOf(b));
        deepT = Twin(&TransformOf(deep));
    }
    // Joins the child names in sibling order, such as "abc". One-letter names keep the result
    // unambiguous without a separator, and the inactive child is included.
    std::string Children() const
    {
        std::string names;
        for (Transform* child : TransformOf(parentGo).GetChildren())
            names += child->GetGameObject().GetName();
        return names;
    }

    // Native objects for preparing state and reading results without going through a binding.
    // SetUp assigns them, so they are unset before it runs.
    GameObject *parentGo, *a, *deep, *b, *c;
    // Scripting twins of the transforms, as passed to the bindings. There is none for c; rows that
    // need it make the twin on the spot.
    ScriptingObjectPtr parent, at, bt, deepT;
};

// Adds the class prefix, so callers give the member name with its parameter list. The function
// type is written by the caller, not derived from the text, so the two must be kept in agreement
// by hand.
template <class Function>
Function* TransformCall(const char* member)
{
    return Binding<Function>((std::string("QuarnEngine.Transform::") + member).c_str());
}
} // namespace

TEST_F(TransformBindings, TransformRows)
{
    // All bindings are looked up before the table so that the rows can share them by reference.
    // Vectors, quaternions and matrices travel through pointers, while objects and integers are
    // returned directly.
    auto getPosition = TransformCall<void(Self, Vector3f*)>("INTERNAL_get_position(QuarnEngine.Vector3&)");
    auto setPosition = TransformCall<void(Self, const Vector3f*)>("INTERNAL_set_position(QuarnEngine.Vector3&)");
    auto getLocalPosition = TransformCall<void(Self, Vector3f*)>("INTERNAL_get_localPosition(QuarnEngine.Vector3&)");
    auto setLocalPosition =
        TransformCall<void(Self, const Vector3f*)>("INTERNAL_set_localPosition(QuarnEngine.Vector3&)");
    auto getRotation = TransformCall<void(Self, Quaternionf*)>("INTERNAL_get_rotation(QuarnEngine.Quaternion&)");
    auto setRotation = TransformCall<void(Self, const Quaternionf*)>("INTERNAL_set_rotation(QuarnEngine.Quaternion&)");
    auto getLocalRotation =
        TransformCall<void(Self, Quaternionf*)>("INTERNAL_get_localRotation(QuarnEngine.Quaternion&)");
    auto setLocalRotation =
        TransformCall<void(Self, const Quaternionf*)>("INTERNAL_set_localRotation(QuarnEngine.Quaternion&)");
    auto getLocalScale = TransformCall<void(Self, Vector3f*)>("INTERNAL_get_localScale(QuarnEngine.Vector3&)");
    auto setLocalScale = TransformCall<void(Self, const Vector3f*)>("INTERNAL_set_localScale(QuarnEngine.Vector3&)");
    auto getParent = TransformCall<Self(Self)>("get_parentInternal()");
    // Keeps the world pose and recomputes the local one, unlike SetParent below with a last
    // argument of 0, which keeps the local pose and lets the world pose change.
    auto setParentInternal = TransformCall<void(Self, Self)>("set_parentInternal(QuarnEngine.Transform)");
    auto setParent = TransformCall<void(Self, Self, ScriptingBool)>("SetParent(QuarnEngine.Transform,System.Boolean)");
    auto worldToLocal =
        TransformCall<void(Self, Matrix4x4f*)>("INTERNAL_get_worldToLocalMatrix(QuarnEngine.Matrix4x4&)");
    auto localToWorld =
        TransformCall<void(Self, Matrix4x4f*)>("INTERNAL_get_localToWorldMatrix(QuarnEngine.Matrix4x4&)");
    auto rotateAround = TransformCall<void(Self, const Vector3f*, float)>(
        "INTERNAL_CALL_RotateAroundInternal(QuarnEngine.Transform,QuarnEngine.Vector3&,System.Single)");
    // Directions are turned but neither scaled nor moved: under the half turn (1, 0, 0) becomes
    // (-1, 0, 0), without the factor 2 and the offset 10 that apply to points.
    auto direction = TransformCall<void(Self, const Vector3f*, Vector3f*)>(
        "INTERNAL_CALL_TransformDirection(QuarnEngine.Transform,QuarnEngine.Vector3&,QuarnEngine.Vector3&)");
    auto inverseDirection = TransformCall<void(Self, const Vector3f*, Vector3f*)>(
        "INTERNAL_CALL_InverseTransformDirection(QuarnEngine.Transform,QuarnEngine.Vector3&,QuarnEngine.Vector3&)");
    auto point = TransformCall<void(Self, const Vector3f*, Vector3f*)>(
        "INTERNAL_CALL_TransformPoint(QuarnEngine.Transform,QuarnEngine.Vector3&,QuarnEngine.Vector3&)");
    auto inversePoint = TransformCall<void(Self, const Vector3f*, Vector3f*)>(
        "INTERNAL_CALL_InverseTransformPoint(QuarnEngine.Transform,QuarnEngine.Vector3&,QuarnEngine.Vector3&)");
    auto root = TransformCall<Self(Self)>("get_root()");
    auto childCount = TransformCall<int32_t(Self)>("get_childCount()");
    auto detach = TransformCall<void(Self)>("DetachChildren()");
    auto first = TransformCall<void(Self)>("SetAsFirstSibling()");
    auto last = TransformCall<void(Self)>("SetAsLastSibling()");
    auto setSibling = TransformCall<void(Self, int32_t)>("SetSiblingIndex(System.Int32)");
    auto getSibling = TransformCall<int32_t(Self)>("GetSiblingIndex()");
    auto find = TransformCall<Self(Self, Text)>("Find(System.String)");
    auto isChildOf = TransformCall<ScriptingBool(Self, Self)>("IsChildOf(QuarnEngine.Transform)");
    auto getChild = TransformCall<Self(Self, int32_t)>("GetChild(System.Int32)");

    // These helpers hide the out parameter: they pass a local variable to the getter and return it
    // as text, so a row can be a single expression.
    auto v3 = [](auto get, Self self) { Vector3f v; get(self, &v); return V3(v); };
    auto q = [](auto get, Self self) { Quaternionf r; get(self, &r); return Q(r); };
    auto apply = [](auto call, Self self, const Vector3f& in) { Vector3f out; call(self, &in, &out); return V3(out); };
    auto text = [](const char* value) { return CreateScriptingString(value); };
    const Vector3f one{1.0f, 0.0f, 0.0f};
    // The text a row yields when its call raises this exception; it is compared like an ordinary
    // result.
    const std::string outOfBounds = "raises QuarnEngine.QuarnException \"Transform child out of bounds\"";

    // Rows change the shared hierarchy and mostly do not restore it. The expected values below
    // follow from the state at that point, not from the one SetUp made.
    const Row rows[] = {
        // The half turn and the scale of the parent place a's local (1, 0, 0) at (8, 0, 0).
        {"world position up the chain", [&] { return v3(getPosition, at); }, "8 0 0"},
        {"world position set through the parent's space",
         [&] {
             // Inverts the parent's transform: (6 - 10) / -2 = 2.
             const Vector3f p{6.0f, 0.0f, 0.0f};
             setPosition(at, &p);
             return v3(getLocalPosition, at);
         },
         "2 0 0"},
        {"local position",
         [&] {
             // This position stays in place and explains the world position in the re-parenting
             // rows: 10 - 2 * 1 = 8, -2 * 2 = -4, 2 * 3 = 6.
             const Vector3f p{1.0f, 2.0f, 3.0f};
             setLocalPosition(at, &p);
             return v3(getLocalPosition, at);
         },
         "1 2 3"},
        {"world rotation is the product up the chain", [&] { return q(getRotation, at); }, "0 0 1 0"},
        {"world rotation set under a turned parent",
         [&] {
             // The wanted world rotation equals the parent's, so nothing is left for the local one
             // and it becomes the identity.
             const Quaternionf r{0.0f, 0.0f, 1.0f, 0.0f};
             setRotation(at, &r);
             return q(getLocalRotation, at);
         },
         "0 0 0 1"},
        {"world rotation set to zero",
         [&] {
             // A zero quaternion has no direction to normalise. The local result is the identity,
             // not the inverse of the parent's half turn, so zero is not taken to mean an identity
             // in world space.
             const Quaternionf r{0, 0, 0, 0};
             setRotation(bt, &r);
             return q(getLocalRotation, bt);
         },
         "0 0 0 1"},
        {"local rotation normalised",
         [&] {
             // Length 2 has to come back as length 1, which shows that the setter normalises what
             // it stores.
             const Quaternionf r{0, 0, 0, 2};
             setLocalRotation(at, &r);
             return q(getLocalRotation, at);
         },
         "0 0 0 1"},
        {"local rotation of zero length",
         [&] {
             // Dividing by a length of zero would give NaN; the identity is stored instead.
             const Quaternionf r{0, 0, 0, 0};
             setLocalRotation(at, &r);
             return q(getLocalRotation, at);
         },
         "0 0 0 1"},
        {"local scale",
         [&] {
             const Vector3f s{1, 2, 3};
             setLocalScale(deepT, &s);
             return v3(getLocalScale, deepT);
         },
         "1 2 3"},
        {"parent", [&] { return Bool(getParent(at) == parent) + " " + NameOf(getParent(parent)); }, "true null"},
        {"re-parented keeping the world pose",
         [&] {
             // Taken before the move, since both halves of the result must show the same world
             // position. The child b sits at the parent's origin without a turn of its own, so
             // deep gets the local position (1, 2, 3) there.
             const std::string before = v3(getPosition, deepT);
             setParentInternal(deepT, bt);
             return before + " / " + v3(getPosition, deepT) + " " + Bool(getParent(deepT) == bt);
         },
         "8 -4 6 / 8 -4 6 true"},
        {"re-parented keeping the local pose",
         [&] {
             // The last argument of 0 keeps the local position (1, 2, 3) from the row before. With
             // no parent left, that is now also the world position, and deep stays a root from
             // here on.
             setParent(deepT, nullptr, 0);
             return v3(getPosition, deepT) + " " + NameOf(getParent(deepT));
         },
         "1 2 3 null"},
        {"matrices",
         [&] {
             // Element (0, 0) is the scale times the half turn, -2, and (0, 3) the offset 10. The
             // inverse has 1 / -2 = -0.5 and the offset -(-0.5 * 10) = 5.
             Matrix4x4f m, inverse;
             localToWorld(parent, &m);
             worldToLocal(parent, &inverse);
             return Floats({m.Get(0, 0), m.Get(0, 3), inverse.Get(0, 0), inverse.Get(0, 3)});
         },
         "-2 10 -0.5 5"},
        {"rotate about a world axis",
         [&] {
             const Vector3f axis{0, 0, 1};
             // Starts from the identity so that the result is the rotation applied here alone. The
             // parent turns about the same z axis, so the world axis needs no change in local
             // space.
             TransformOf(b).SetLocalRotation(Quaternionf());
             // The angle is in radians. As a float, pi is slightly too large, so the cosine of
             // half of it is -4.37e-08 instead of 0, which is the w the row expects.
             rotateAround(bt, &axis, 3.14159265f);
             return q(getLocalRotation, bt);
         },
         "0 0 1 -4.37e-08"},
        {"rotate about a null axis changes nothing",
         [&] {
             const Vector3f axis{0, 0, 0};
             TransformOf(b).SetLocalRotation(Quaternionf());
             // The angle is not zero, so an unchanged rotation comes from the axis having no
             // length.
             rotateAround(bt, &axis, 1.0f);
             return q(getLocalRotation, bt);
         },
         "0 0 0 1"},
        {"direction", [&] { return apply(direction, at, one); }, "-1 0 0"},
        {"inverse direction", [&] { return apply(inverseDirection, at, one); }, "-1 0 0"},
        {"point",
         [&] {
             // Puts a back at (1, 0, 0) after the earlier rows moved it. The point (1, 0, 0) in a
             // is then (2, 0, 0) in the parent and 10 - 2 * 2 = 6 in the world; the next row takes
             // the same way back and needs this position too.
             TransformOf(a).SetLocalPosition(one);
             return apply(point, at, one);
         },
         "6 0 0"},
        {"inverse point", [&] { return apply(inversePoint, at, Vector3f{6, 0, 0}); }, "1 0 0"},
        {"inverse point under a flat scale",
         [&] {
             // With a y scale of 0 the inverse cannot be computed for that axis. The 5 in y must
             // come back as 0, not as infinity.
             TransformOf(parentGo).SetLocalScale(Vector3f{2.0f, 0.0f, 2.0f});
             const std::string flat = apply(inversePoint, parent, Vector3f{10, 5, 0});
             // Restored because the detach row at the end expects world positions under a scale of
             // 2.
             TransformOf(parentGo).SetLocalScale(Vector3f{2.0f, 2.0f, 2.0f});
             return flat;
         },
         "0 0 0"},
        {"root", [&] { return Bool(root(deepT) == deepT) + Bool(root(at) == parent) + Bool(root(parent) == parent); },
         "truetruetrue"},
        {"child count", [&] { return std::to_string(childCount(parent)) + std::to_string(childCount(bt)); }, "30"},
        {"last sibling",
         [&] {
             // The inactive c counts as a sibling, so last means index 2 of 3.
             last(at);
             return Children() + std::to_string(getSibling(at));
         },
         "bca2"},
        {"first sibling",
         [&] {
             first(at);
             return Children() + std::to_string(getSibling(at));
         },
         "abc0"},
        {"sibling index 1",
         [&] {
             // The index is the place after the move: "abc" becomes "bac", with a at 1.
             setSibling(at, 1);
             return Children();
         },
         "bac"},
        {"sibling index -1 moves last",
         [&] {
             // A negative index means the end, so "bac" becomes "acb".
             setSibling(bt, -1);
             return Children();
         },
         "acb"},
        {"sibling index of the count",
         [&] {
             // Index 3 equals the count and lies one past the last place; it is treated as last,
             // turning "acb" into "cba".
             setSibling(at, 3);
             return Children();
         },
         "cba"},
        {"sibling index INT_MAX",
         [&] {
             // Far too large an index also ends up last: "cba" becomes "bac".
             setSibling(Twin(&TransformOf(c)), INT_MAX);
             return Children();
         },
         "bac"},
        {"sibling index without parent",
         [&] {
             // A root has no sibling list here, so the index is ignored and reads back as 0.
             setSibling(parent, 5);
             return std::to_string(getSibling(parent));
         },
         "0"},
        {"find itself", [&] { return Bool(find(at, text("")) == at); }, "true"},
        {"find the parent", [&] { return Bool(find(at, text("..")) == parent); }, "true"},
        {"find an inactive child",
         [&] {
             // Find returns the transform's twin, so the row goes through the native transform to
             // the game object's wrapper to read its name. The result is dereferenced, so a failed
             // search would crash here instead of giving a wrong text.
             return NameOf(GetOrCreateScriptingWrapper(
                 GetNativeOrNull<Quarn::Transform>(find(parent, text("c")))->GetGameObjectPtr()));
         },
         "c"},
        {"find a missing path", [&] { return NameOf(find(parent, text("a/nothing"))); }, "null"},
        {"find with a null path", [&] { return Bool(find(at, nullptr) == at); }, "true"},
        {"child of itself and of its parent",
         [&] { return Bool(isChildOf(at, at)) + Bool(isChildOf(at, parent)) + Bool(isChildOf(parent, at)); },
         "truetruefalse"},
        {"child of null", [&] { return Bool(isChildOf(at, nullptr)); }, kNullRaise},
        {"child at 0", [&] { return Bool(getChild(parent, 0) == Twin(&TransformOf(parentGo).GetChild(0))); }, "true"},
        {"child at -1", [&] { return NameOf(getChild(parent, -1)); }, outOfBounds},
        {"child at the count", [&] { return NameOf(getChild(parent, 3)); }, outOfBounds},
        {"child at INT_MAX", [&] { return NameOf(getChild(parent, INT_MAX)); }, outOfBounds},
        {"detach the children keeping their world pose",
         [&] {
             // Must stay the last row that needs the children, as the parent has none afterwards.
             // The position is read before and after, and 8 must survive although the local space
             // changed.
             const std::string before = v3(getPosition, at);
             detach(parent);
             return std::to_string(childCount(parent)) + " " + NameOf(getParent(at)) + " " + before + " / " +
                    v3(getPosition, at);
         },
         "0 null 8 0 0 / 8 0 0"},
    };
    CheckRows(rows, std::size(rows));
}

// Round trips the layout fields of a panel inside a canvas, then checks the rectangle that follows
// from them together.
TEST_F(TransformBindings, RectTransformRows)
{
    // The class id makes the game object carry a rect transform instead of a plain one, which the
    // static_cast below depends on.
    GameObject* canvas = NewGameObject("canvas", nullptr, NativeRectTransform::kClassID);
    GameObject* panel = NewGameObject("panel", canvas, NativeRectTransform::kClassID);
    auto& rect = static_cast<NativeRectTransform&>(TransformOf(panel));
    Self self = Twin(&rect);
    auto member = [](const char* name) { return std::string("QuarnEngine.RectTransform::") + name; };
    auto getRect = Binding<void(Self, Rectf*)>(member("INTERNAL_get_rect(QuarnEngine.Rect&)").c_str());
    // Returns the getter and setter of one field, which differ just in the prefix. The strings
    // behind the c_str pointers are temporaries that last until the end of the return statement,
    // so the look-ups have to happen within it.
    auto field = [&](const char* name) {
        return std::pair{Binding<void(Self, Vector2f*)>(
                             member(("INTERNAL_get_" + std::string(name) + "(QuarnEngine.Vector2&)").c_str()).c_str()),
                         Binding<void(Self, const Vector2f*)>(
                             member(("INTERNAL_set_" + std::string(name) + "(QuarnEngine.Vector2&)").c_str()).c_str())};
    };
    // Writes a value and reads it back through the bindings. The value stays set, and the later
    // rectangle row depends on it.
    auto roundTrip = [&](const char* name, Vector2f value) {
        auto [get, set] = field(name);
        set(self, &value);
        Vector2f read;
        get(self, &read);
        return V2(read);
    };

    const Row rows[] = {
        {"rect of the defaults",
         [&] {
             Rectf r;
             getRect(self, &r);
             return Floats({r.x, r.y, r.width, r.height});
         },
         "-50 -50 100 100"},
        {"anchor min", [&] { return roundTrip("anchorMin", Vector2f{0.0f, 0.25f}); }, "0 0.25"},
        {"anchor max", [&] { return roundTrip("anchorMax", Vector2f{1.0f, 0.75f}); }, "1 0.75"},
        {"anchored position", [&] { return roundTrip("anchoredPosition", Vector2f{3.0f, 4.0f}); }, "3 4"},
        {"size delta", [&] { return roundTrip("sizeDelta", Vector2f{20.0f, 10.0f}); }, "20 10"},
        {"pivot", [&] { return roundTrip("pivot", Vector2f{0.0f, 1.0f}); }, "0 1"},
        // Within 8e-5 of the stored value the setter changes nothing.
        {"pivot nearly unchanged",
         [&] {
             // The difference of 0.00005 is below the limit, so x must still be exactly 0.
             auto [get, set] = field("pivot");
             const Vector2f nearly{0.00005f, 1.0f};
             set(self, &nearly);
             Vector2f read;
             get(self, &read);
             return Bool(read.x == 0.0f);
         },
         "true"},
        {"rect after the changes",
         [&] {
             // The anchors span the full width and half the height of the 100 by 100 canvas: 100 +
             // 20 = 120 and 50 + 10 = 60. The corner is minus the pivot times the size, so x = 0
             // and y = -1 * 60. The anchored position does not enter, as the rectangle is relative
             // to the pivot.
             Rectf r;
             getRect(self, &r);
             return Floats({r.x, r.y, r.width, r.height});
         },
         "0 -60 120 60"},
        {"a plain transform's twin",
         [&] {
             // A twin of the wrong class is treated like a null object. The empty text returned
             // afterwards is not reached when the call raises.
             Rectf r;
             getRect(Twin(&TransformOf(a)), &r);
             return std::string();
         },
         kNullRaise},
    };
    CheckRows(rows, std::size(rows));
}
} // namespace BindingTests
