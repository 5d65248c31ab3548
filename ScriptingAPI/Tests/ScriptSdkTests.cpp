// The script SDK: checked references and arrays raise the managed exceptions managed code gets, operators give
// the named members' bits, strings are made as managed code makes them, and the collections compare with the
// types' own Equals and GetHashCode.
#include <concepts>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>

#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/Collections.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

// The directive below stays within this file's namespace: a jumbo unit shares the global one.
namespace ScriptSdkCases
{
namespace
{
using namespace QuarnEngine;
// The managed Transform, also where an engine header in the same jumbo unit names the engine's one globally.
using QuarnEngine::Transform;

constexpr float kScriptSdkNaN = std::numeric_limits<float>::quiet_NaN();

class ScriptSdkTest : public ::testing::Test
{
protected:
    void SetUp() override { EngineApiTests::StartEngineApi(); }
};

std::string ScriptSdkText(tollan::String* string)
{
    return tollan::StringToUTF8(string);
}

Transform* UnboundTransform()
{
    return static_cast<Transform*>(static_cast<void*>(tollan::NewObject(Transform::ManagedClass())));
}

TEST_F(ScriptSdkTest, MemberAccessThroughANullReferenceRaisesTheRuntimesNullReference)
{
    const std::string expected = std::string("NullReferenceException: ") + tollan::kNullReferenceMessage;
    Ref<Transform> none;
    EXPECT_EQ(EngineApiTests::RaisedText([&] { none->get_position(); }), expected);
    EXPECT_EQ(EngineApiTests::RaisedText([&] { (void)(*none).GetInstanceID(); }), expected);
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == nullptr);

    // Only managed null is tested: a wrapper without a native object runs its managed members, and its internal
    // calls raise their own exception with an empty message.
    Ref<Transform> unbound = UnboundTransform();
    EXPECT_EQ(EngineApiTests::RaisedText([&] { EXPECT_EQ(unbound->GetInstanceID(), 0); }), "");
    EXPECT_EQ(EngineApiTests::RaisedText([&] { unbound->get_position(); }), "NullReferenceException: ");
    // A reference converts to its base class; its raw pointer comes only through Get(), so a member call through
    // a raw pointer is always written out as one.
    Ref<Component> asComponent = unbound;
    EXPECT_EQ(static_cast<Component*>(asComponent.Get()), unbound.Get());
    EXPECT_TRUE(asComponent == unbound);
    static_assert(!std::is_convertible_v<Ref<Transform>, Transform*>);
    static_assert(!std::is_convertible_v<Ref<Transform>, tollan::Object*>);
    static_assert(std::is_convertible_v<Transform*, Ref<Transform>>);
    // References compare as their pointers do: along the class tree, never across it.
    static_assert(std::equality_comparable_with<Ref<Component>, Ref<Transform>>);
    static_assert(!std::equality_comparable_with<Ref<Transform>, Ref<GameObject>>);
    static_assert(!std::equality_comparable_with<Ref<Transform>, GameObject*>);
}

TEST_F(ScriptSdkTest, ElementAccessIsCheckedAgainstNullAndTheLength)
{
    const std::string outside = std::string("IndexOutOfRangeException: ") + tollan::kIndexOutOfRangeMessage;
    ArrayRef<float> values = ArrayRef<float>::New(3);
    values[0] = 1.5f;
    values[2] = 2.5f;
    float sum = 0.0f;
    for (float value : values)
        sum += value;
    EXPECT_EQ(sum, 4.0f);
    EXPECT_EQ(values.Length(), 3);
    for (int64_t index : {int64_t(-1), int64_t(3), int64_t(1) << 32})
        EXPECT_EQ(EngineApiTests::RaisedText([&] { values[index] = 0.0f; }), outside) << index;

    ArrayRef<Transform*> transforms = ArrayRef<Transform*>::New(1);
    EXPECT_EQ(tollan::GetClassElementClass(tollan::GetObjectClass(transforms.Get())), Transform::ManagedClass());
    EXPECT_EQ(Ref<Transform>(transforms[0]), nullptr);

    ArrayRef<Vector3> none;
    const std::string null = std::string("NullReferenceException: ") + tollan::kNullReferenceMessage;
    EXPECT_EQ(EngineApiTests::RaisedText([&] { (void)none.Length(); }), null);
    EXPECT_EQ(EngineApiTests::RaisedText([&] { (void)none[0]; }), null);
    EXPECT_EQ(EngineApiTests::RaisedText([&] { ArrayRef<int32_t>::New(-1); }), "OverflowException: Arithmetic operation resulted in an overflow.");
}

// A stored bool[] may hold any byte: every byte but 0 reads as true, and the byte stays as it is until written.
TEST_F(ScriptSdkTest, BoolElementsAreTheirStoredBytes)
{
    ArrayRef<bool> flags = ArrayRef<bool>::New(4);
    const uint8_t stored[] = {0, 1, 2, 255};
    std::memcpy(tollan::GetArrayData(flags.Get()), stored, sizeof(stored));
    std::string read;
    for (int32_t k = 0; k < flags.Length(); ++k)
        read += flags[k] ? '1' : '0';
    for (bool flag : flags)
        read += flag ? '1' : '0';
    EXPECT_EQ(read, "01110111");
    EXPECT_EQ(flags[2].byte, 2) << "reading keeps the byte";
    flags[2] = !flags[2];
    flags[0] = true;
    EXPECT_EQ(flags[2].byte, 0);
    EXPECT_EQ(flags[0].byte, 1);
}

// A reference to an array states its element class; an array of other elements raises InvalidCastException
// instead of being read as that class (references may hold a derived class, values only their own).
TEST_F(ScriptSdkTest, AnArrayOfOtherElementsRaisesWhenReferenced)
{
    const std::string mismatch = "InvalidCastException: The array's elements are not of the class read.";
    tollan::Array* ints = ArrayRef<int32_t>::New(2).Get();
    tollan::Array* transforms = ArrayRef<Transform*>::New(1).Get();
    tollan::Array* vectors = ArrayRef<Vector3>::New(1).Get();
    struct Case
    {
        const char* what;
        std::function<void()> reference;
        bool raises;
    };
    const Case cases[] = {
        {"float over int[]", [&] { ArrayRef<float>{ints}; }, true},
        {"uint over int[]", [&] { ArrayRef<uint32_t>{ints}; }, true},
        {"bool over int[]", [&] { ArrayRef<bool>{ints}; }, true},
        {"Vector3 over Transform[]", [&] { ArrayRef<Vector3>{transforms}; }, true},
        {"Transform over Vector3[]", [&] { ArrayRef<Transform*>{vectors}; }, true},
        {"GameObject over Transform[]", [&] { ArrayRef<GameObject*>{transforms}; }, true},
        {"Object over Vector3[]", [&] { ArrayRef<tollan::Object*>{vectors}; }, true},
        {"int over int[]", [&] { EXPECT_EQ(ArrayRef<int32_t>{ints}.Length(), 2); }, false},
        {"Transform over Transform[]", [&] { ArrayRef<Transform*>{transforms}; }, false},
        {"Component over Transform[]", [&] { ArrayRef<Component*>{transforms}; }, false},
        {"Object over Transform[]", [&] { ArrayRef<tollan::Object*>{transforms}; }, false},
        {"null", [&] { ArrayRef<float>{static_cast<tollan::Array*>(nullptr)}; }, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EngineApiTests::RaisedText(c.reference), c.raises ? mismatch : "") << c.what;
}

TEST_F(ScriptSdkTest, OperatorsGiveTheNamedMembersBits)
{
    const Vector3 a{1.25f, -0.0f, 3e38f}, b{1e-7f, kScriptSdkNaN, 3e38f};
    const float d = 0.1f;
    auto same3 = [](Vector3 x, Vector3 y) {
        return EngineApiTests::Bits(x.x) == EngineApiTests::Bits(y.x) && EngineApiTests::Bits(x.y) == EngineApiTests::Bits(y.y) &&
               EngineApiTests::Bits(x.z) == EngineApiTests::Bits(y.z);
    };
    EXPECT_TRUE(same3(a + b, Vector3::Add(a, b)));
    EXPECT_TRUE(same3(a - b, Vector3::Subtract(a, b)));
    EXPECT_TRUE(same3(-a, Vector3::Negate(a)));
    EXPECT_TRUE(same3(a * d, Vector3::Multiply(a, d)));
    EXPECT_TRUE(same3(d * a, Vector3::MultiplyScalar(d, a)));
    EXPECT_TRUE(same3(a / d, Vector3::Divide(a, d)));
    Vector3 accumulated = a;
    accumulated += b;
    EXPECT_TRUE(same3(accumulated, Vector3::Add(a, b)));
    // == is the tolerance of IsEqual, not exact equality; with a NaN neither == nor != holds.
    EXPECT_TRUE((Vector3{1, 2, 3} == Vector3{1, 2, 3.000001f}));
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a != b);

    const Vector2 p{0.3f, -7.0f}, q{0.7f, 1e-30f};
    EXPECT_EQ(EngineApiTests::Bits((p + q).x), EngineApiTests::Bits(Vector2::Add(p, q).x));
    EXPECT_EQ(EngineApiTests::Bits((p * d).y), EngineApiTests::Bits(Vector2::Multiply(p, d).y));
    EXPECT_EQ(p == q, Vector2::IsEqual(p, q));

    const Quaternion r = Quaternion::Euler(10.0f, 20.0f, 30.0f), s = Quaternion::Euler(-5.0f, 0.5f, 90.0f);
    const Quaternion product = r * s, named = Quaternion::op_Multiply(r, s);
    EXPECT_EQ(EngineApiTests::Bits(product.w), EngineApiTests::Bits(named.w));
    EXPECT_TRUE(same3(r * a, Quaternion::RotatePoint(r, a)));
    EXPECT_EQ(r == s, Quaternion::op_Equality(r, s));
    EXPECT_TRUE(r == r);

    // Colour times a float is op_Multiply; == is Equals' exact comparison with NaN equal to NaN.
    const Color c{0.1f, 0.2f, 0.3f, kScriptSdkNaN};
    const Color scaled = c * 0.5f, named2 = Color::op_Multiply(c, 0.5f);
    EXPECT_EQ(EngineApiTests::Bits(scaled.g), EngineApiTests::Bits(named2.g));
    EXPECT_TRUE(c == c);
    EXPECT_FALSE((c == Color{0.1f, 0.2f, std::nextafter(0.3f, 1.0f), kScriptSdkNaN}));
    EXPECT_TRUE((Vector4{0.0f, 1, 2, kScriptSdkNaN} == Vector4{-0.0f, 1, 2, kScriptSdkNaN}));
}

TEST_F(ScriptSdkTest, StringsAreMadeAsManagedCodeMakesThem)
{
    tollan::String* hero = "Hero"_ms;
    EXPECT_EQ(ScriptSdkText(hero), "Hero");
    EXPECT_EQ("Hero"_ms, hero) << "a literal is made once";
    EXPECT_EQ(ScriptSdkText("h\xC3\xA9ros"_ms), "h\xC3\xA9ros");
    tollan::String* none = nullptr;
    EXPECT_EQ(ScriptSdkText(Concat("level ", 3, " of ", hero, ": ", 1.5f, " ", true, none)), "level 3 of Hero: 1.5 True");
    EXPECT_EQ(ScriptSdkText(Format("{0} fell {1} times{2}"_ms, hero, 2, "!")), "Hero fell 2 times!");
    EXPECT_EQ(EngineApiTests::RaisedText([] { Format("{3}"_ms, 1); }).rfind("FormatException", 0), 0u);
    // Managed string equality: by text, null equal only to null.
    EXPECT_TRUE(TextEquals(hero, Concat("He", "ro")));
    EXPECT_FALSE(TextEquals(hero, "Her"_ms));
    EXPECT_FALSE(TextEquals(hero, none));
    EXPECT_FALSE(TextEquals(none, hero));
    EXPECT_TRUE(TextEquals(none, none));
}

TEST_F(ScriptSdkTest, CollectionsCompareWithTheTypesOwnEquals)
{
    // Vector3.Equals: +0 equals -0 and NaN equals NaN, whatever the bits.
    auto* vectors = tollan::List<Vector3>::New();
    vectors->Add(Vector3{0.0f, 1.0f, kScriptSdkNaN});
    EXPECT_TRUE(vectors->Contains(Vector3{-0.0f, 1.0f, -kScriptSdkNaN}));
    EXPECT_FALSE(vectors->Contains(Vector3{0.0f, 1.0f, 0.0f}));

    // Boxed values dispatch to the value type's override.
    const Vector3 zero{0, 0, 0}, negativeZero{-0.0f, 0, 0};
    EXPECT_TRUE(tollan::ObjectEquals(tollan::Box(Vector3::ManagedClass(), &zero), tollan::Box(Vector3::ManagedClass(), &negativeZero)));
    EXPECT_EQ(tollan::ObjectGetHashCode(tollan::Box(Vector3::ManagedClass(), &zero)), Vector3{zero}.GetHashCode());

    // Engine objects are equal by what they stand for: two wrappers of no native object are both "null".
    auto* first = static_cast<QuarnEngine::Object*>(static_cast<void*>(UnboundTransform()));
    auto* second = static_cast<QuarnEngine::Object*>(static_cast<void*>(UnboundTransform()));
    auto* keys = tollan::Dictionary<QuarnEngine::Object*, int32_t>::New();
    keys->Add(first, 7);
    int32_t found = 0;
    EXPECT_TRUE(keys->TryGetValue(second, &found));
    EXPECT_EQ(found, 7);
    auto* objects = tollan::List<QuarnEngine::Object*>::New();
    objects->Add(first);
    EXPECT_EQ(objects->IndexOf(second), 0);
}

TEST_F(ScriptSdkTest, AStrongHandleKeepsItsObjectAcrossCollections)
{
    StrongHandle held(tollan::NewStringWithLength("kept", 4));
    tollan::CollectGarbage();
    EXPECT_EQ(ScriptSdkText(held.As<tollan::String>()), "kept");
}
} // namespace

} // namespace ScriptSdkCases
