// The binding cache: which bindings bind to which fields, flags and custom bindings, the writes of bound values,
// and the field tables shared per native class and kept per script class.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "Runtime/Animation/Core/CurveBindings/AnimationBindingCache.h"
#include "Runtime/Animation/Gaitrix/CurveSlots/MuscleCurveSlots.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Services/ScriptingServices.h"
#include "Runtime/Objects/Tests/TransformTestSupport.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace
{
using Quarn::GameObject;
using Quarn::Transform;

// The test tables write this ID as the literal 305, so the two must stay equal.
constexpr ClassIDType kLampClassID = 305;
constexpr ClassIDType kScriptClassID = ClassIDOf("MonoBehaviour");
constexpr ClassIDType kScriptAssetClassID = ClassIDOf("MonoScript");

// A nested struct, so that a leaf has to be named by its dotted path: "m_Color.g" binds, "g" alone
// does not.
struct Tint
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
    }
    float r = 0, g = 0;
};

/// A native component with one field of each kind the cache tells apart.
class Lamp : public Quarn::Component
{
public:
    Lamp(MemoryLabel label, ObjectCreationMode mode) : Quarn::Component(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return kLampClassID; }
    // The names, types and flags given here decide what binds. The two byte fields differ only in
    // flag 0x100: with it the byte binds as a bool, without it the bind is refused. m_Locked is a
    // float like m_Intensity, but flag 0x800000 keeps it from being bound.
    void TransferTypeTree(TypeTreeBuilder& builder) override
    {
        builder.BeginTransfer("Base", "TestLamp", this, kNoTransferFlags);
        builder.Transfer(intensity, "m_Intensity");
        builder.Transfer(tint, "m_Color");
        builder.Transfer(shadows, "m_Shadows");
        builder.Transfer(flagByte, "m_FlagByte", TransferMetaFlags(0x100));
        builder.Transfer(plainByte, "m_PlainByte");
        builder.Transfer(locked, "m_Locked", TransferMetaFlags(0x800000));
        builder.EndTransfer();
    }
    float intensity = 0;
    Tint tint;
    bool shadows = false;
    uint8_t flagByte = 0;
    uint8_t plainByte = 0;
    float locked = 0;
};

/// The managed instance of a test script: its fields live outside the component.
struct ScriptInstance
{
    float speed = 0;
    bool armed = false;
    /// A reference to a lamp, as the managed object of one.
    ScriptingObjectPtr lamp = nullptr;
    // Same type as `lamp`, but described with flag 0x800000 in the type tree, which is why it must
    // not bind.
    ScriptingObjectPtr lockedLamp = nullptr;
    ScriptingObjectPtr counter = nullptr;
};

/// A script component running the script `script` over its own instance of class `klass`.
class TestScript : public Quarn::Component
{
public:
    TestScript(MemoryLabel label, ObjectCreationMode mode) : Quarn::Component(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return kScriptClassID; }
    // Describes the fields of the separate instance, not of the component. `instance` is
    // dereferenced here, so a test must set it before the first bind reaches this component.
    void TransferTypeTree(TypeTreeBuilder& builder) override
    {
        builder.BeginTransfer("Base", "MonoBehaviour", this, kNoTransferFlags);
        builder.Transfer(instance->speed, "speed");
        builder.Transfer(instance->armed, "armed");
        // References are stored as file references, not where the managed field lies.
        for (const auto& [name, flags] : {std::pair{"lamp", 0}, std::pair{"lockedLamp", 0x800000}, std::pair{"counter", 0}})
        {
            builder.BeginTransfer(name, "PPtr<$TestLamp>", nullptr, TransferMetaFlags(flags));
            builder.EndTransfer();
        }
        builder.EndTransfer();
    }
    /// Apart from the component, as a managed instance is: far from the heap the component lives in, so that
    /// no field of it falls inside the component's registered size.
    ScriptInstance* instance = nullptr;
    // Tells scripts on one object apart: a binding that names another script's ID passes this
    // component by.
    InstanceID script = kInstanceIDNone;
    ScriptingClassPtr klass = nullptr;
};

// An object whose class ID is that of a script asset. A binding's script reference has to resolve
// to one of these to count; the ID of a lamp there counts as no script.
class TestScriptAsset : public Object
{
public:
    TestScriptAsset(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return kScriptAssetClassID; }
};

// Answers for script components out of the TestScript fields. Any other object gets the "none"
// answer of each behaviour query: no script ID, a null class, or false for the instance range.
class TestScripting : public ScriptingServices
{
public:
    bool IsScriptComponent(const Object& object) override { return dynamic_cast<const TestScript*>(&object) != nullptr; }
    InstanceID GetBehaviourScriptInstanceID(const Object& behaviour) override
    {
        const auto* script = dynamic_cast<const TestScript*>(&behaviour);
        return script != nullptr ? script->script : kInstanceIDNone;
    }
    ScriptingClassPtr GetBehaviourScriptClass(const Object& behaviour) override
    {
        const auto* script = dynamic_cast<const TestScript*>(&behaviour);
        return script != nullptr ? script->klass : nullptr;
    }
    bool GetBehaviourScriptInstanceRange(const Object& behaviour, const void*& begin, int32_t& size) override
    {
        const auto* script = dynamic_cast<const TestScript*>(&behaviour);
        if (script == nullptr)
            return false;
        // The range is exactly the struct whose field addresses TestScript::TransferTypeTree hands
        // to the builder. The component's own memory does not contain them, so the component's
        // size says nothing about these fields.
        begin = script->instance;
        size = int32_t(sizeof(ScriptInstance));
        return true;
    }
    /// "lamp" and "lockedLamp" hold lamps; "counter" is of a class that maps to no engine class.
    bool FindObjectReferenceField(ScriptingClassPtr, const char* name, int32_t& offset, ClassIDType& classID) override
    {
        const std::string field(name);
        if (field != "lamp" && field != "lockedLamp")
            return false;
        // Offsets count from the start of the ScriptInstance, the same base that
        // GetBehaviourScriptInstanceRange reports. Both lamp fields are found here, so the refusal
        // of "lockedLamp" has to come from its flag and not from this lookup.
        offset = int32_t(field == "lamp" ? offsetof(ScriptInstance, lamp) : offsetof(ScriptInstance, lockedLamp));
        classID = kLampClassID;
        return true;
    }
    /// The test's managed objects are the native objects themselves.
    ScriptingObjectPtr GetOrCreateWrapper(Object& object) override { return reinterpret_cast<ScriptingObjectPtr>(&object); }
    // Undoes GetOrCreateWrapper: the wrapper is the address of the Object itself, so it must be
    // cast back to Object* and to no other type. A null wrapper is an empty reference and gives
    // kInstanceIDNone.
    InstanceID GetInstanceIDFromWrapper(ScriptingObjectPtr wrapper) override
    {
        return wrapper != nullptr ? reinterpret_cast<Object*>(wrapper)->GetInstanceID() : kInstanceIDNone;
    }
};

// Has the form of a class's produce function, so SetUp can register it for Lamp, and Add and the
// tests can also call it directly. The object is built in place in labelled memory aligned to 16
// bytes.
template <class T> Object* ProduceBindingTestObject(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(T), 16, label, 0, "", __LINE__);
    return new (memory) T(label, mode);
}

class AnimationBindingCacheTest : public TransformTests::TransformFixture
{
protected:
    void SetUp() override
    {
        TransformFixture::SetUp();
        // Lamp is registered below class 8, which lets a custom binding registered on 8 be found
        // for 305. This has to come before InitializeAllClasses.
        Object::RegisterClass(kLampClassID, 8, "TestLamp", int32_t(sizeof(Lamp)), &ProduceBindingTestObject<Lamp>, false);
        Object::InitializeAllClasses();
        // Kept so that TearDown can put the former services back.
        m_PreviousScripting = &GetScriptingServices();
        SetScriptingServices(&m_Scripting);
        CreateAnimationBindingCache();
        cache = GetAnimationBindingCache();
        root = NewNode(false);
        child = NewNode(false);
        // The name is the path from root to this node, so its hash is the path of a binding to the
        // child.
        child->GetGameObject().SetName("Child");
        child->SetParent(root);
    }
    // Undoes SetUp in reverse order: the cache goes while the test's services are still installed,
    // then the former services return, then the scene is taken down. m_Scripting is a member of
    // the fixture, so leaving it installed would leave a pointer to a destroyed object.
    void TearDown() override
    {
        DestroyAnimationBindingCache();
        SetScriptingServices(m_PreviousScripting);
        TransformFixture::TearDown();
    }
    template <class T> T* Add(Transform* node)
    {
        T* component = static_cast<T*>(ProduceBindingTestObject<T>(kMemBaseObject, kCreateObjectDefault));
        // The ID is assigned before the component joins the game object; later checks compare
        // lamps by this ID.
        Object::AssignNewInstanceID(component);
        node->GetGameObject().AddComponentInternal(component);
        return component;
    }
    // Builds the binding by hand instead of through GenerateBinding, so the path arrives already
    // hashed and the script reference and custom type keep their defaults. Tests of script fields
    // set the script afterwards.
    GenericBinding Binding(uint32_t path, int32_t classID, const char* attribute, bool isPPtrCurve = false)
    {
        GenericBinding binding;
        binding.path = path;
        binding.classID = uint16_t(classID);
        binding.attribute = AnimationNameHash(attribute);
        binding.isPPtrCurve = isPPtrCurve ? 1 : 0;
        return binding;
    }

    TestScripting m_Scripting;
    ScriptingServices* m_PreviousScripting = nullptr;
    AnimationBindingCache* cache = nullptr;
    Transform* root = nullptr;
    Transform* child = nullptr;
};
} // namespace

TEST_F(AnimationBindingCacheTest, BindingsTakeFieldsByKindAndRefuseWhatCurvesMustNotDrive)
{
    Lamp* lamp = Add<Lamp>(child);
    const uint32_t childPath = AnimationNameHash("Child");
    // Each row gives the expected type code (100001 bool, 100002 float, -1 refused), bound kind
    // and field address. Path 0 is the animated root, whose active flag is refused while the
    // child's binds with the same attribute. m_Intensity fails on the root because only the child
    // carries a lamp, and it fails on the child when the curve is an object-reference curve. The
    // last row has a value type although nothing is bound: code 100002 with kind 0 and no address.
    const struct
    {
        GenericBinding binding;
        Transform* node;
        int32_t result;
        int32_t kind;
        void* address;
    } cases[] = {
        {Binding(0, 1, "m_IsActive"), root, -1, 0, nullptr},
        {Binding(childPath, 1, "m_IsActive"), child, 100001, 7, nullptr},
        {Binding(childPath, 1, "m_Name"), child, -1, 0, nullptr},
        {Binding(childPath, 305, "m_Intensity"), child, 100002, 5, &lamp->intensity},
        {Binding(childPath, 305, "m_Color.g"), child, 100002, 5, &lamp->tint.g},
        {Binding(childPath, 305, "g"), child, -1, 0, nullptr},
        {Binding(childPath, 305, "m_Shadows"), child, 100001, 6, &lamp->shadows},
        {Binding(childPath, 305, "m_FlagByte"), child, 100001, 6, &lamp->flagByte},
        {Binding(childPath, 305, "m_PlainByte"), child, -1, 0, nullptr},
        {Binding(childPath, 305, "m_Locked"), child, -1, 0, nullptr},
        {Binding(childPath, 305, "m_Intensity", true), child, -1, 0, nullptr},
        {Binding(0, 305, "m_Intensity"), root, -1, 0, nullptr},
        {Binding(0, 95, "Speed"), root, 100002, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "class " << c.binding.classID << " attribute " << c.binding.attribute
                                        << " pptr " << int(c.binding.isPPtrCurve));
        // Fresh for each row, so a refused bind is also shown to leave the kind at 0 and the
        // address null.
        BoundProperty bound;
        EXPECT_EQ(c.binding.isPPtrCurve ? cache->BindPPtrCurve(c.binding, *c.node, bound)
                                        : cache->BindCurve(c.binding, *c.node, bound),
                  c.result);
        EXPECT_EQ(bound.kind, c.kind);
        EXPECT_EQ(bound.valueAddress, c.address);
        // The active flag is written on the game object, a field on its component. Rows of kind 0
        // have no target to compare.
        if (c.kind == 7)
            EXPECT_EQ(bound.target, &child->GetGameObject());
        else if (c.kind != 0)
        {
            EXPECT_EQ(bound.target, lamp);
        }
    }
}

TEST_F(AnimationBindingCacheTest, BoundValuesAreWrittenByTheThresholdAndReportTheirChanges)
{
    Lamp* lamp = Add<Lamp>(child);
    const uint32_t childPath = AnimationNameHash("Child");
    BoundProperty shadows, intensity, active;
    ASSERT_EQ(cache->BindCurve(Binding(childPath, 305, "m_Shadows"), *child, shadows), 100001);
    ASSERT_EQ(cache->BindCurve(Binding(childPath, 305, "m_Intensity"), *child, intensity), 100002);
    ASSERT_EQ(cache->BindCurve(Binding(childPath, 1, "m_IsActive"), *child, active), 100001);

    // A bool turns on when the magnitude of the value exceeds 0.001: -0.002 is on, while 0.0005
    // and 0.001 itself are off. `changed` is relative to the row before, so the order matters: 0.5
    // reports no change because -0.002 had already switched the field on.
    const struct
    {
        float value;
        bool stored;
        bool changed;
    } booleans[] = {{0.0005f, false, false}, {-0.002f, true, true}, {0.5f, true, false}, {0.001f, false, true}};
    for (const auto& b : booleans)
    {
        SCOPED_TRACE(b.value);
        EXPECT_EQ(SetBoundFloat(shadows, b.value), b.changed);
        EXPECT_EQ(lamp->shadows, b.stored);
        // A bool reads back as exactly 1 or 0, not as the float written: after -0.002 the answer
        // is 1.
        EXPECT_EQ(GetBoundFloat(shadows), b.stored ? 1.0f : 0.0f);
    }

    EXPECT_TRUE(SetBoundFloat(intensity, 2.5f));
    // Writing the value already held reports no change.
    EXPECT_FALSE(SetBoundFloat(intensity, 2.5f));
    EXPECT_EQ(lamp->intensity, 2.5f);
    EXPECT_EQ(GetBoundFloat(intensity), 2.5f);

    // The threshold holds for the active flag too, so 0.0005 switches it off. This write answers
    // false, so the effect is checked on the game object itself.
    EXPECT_FALSE(SetBoundFloat(active, 0.0005f));
    EXPECT_FALSE(child->GetGameObject().IsSelfActive());
    EXPECT_EQ(GetBoundFloat(active), 0.0f);
    SetBoundFloat(active, 1.0f);
    EXPECT_TRUE(child->GetGameObject().IsSelfActive());
    EXPECT_EQ(GetBoundFloat(active), 1.0f);
}

TEST_F(AnimationBindingCacheTest, NativeClassesShareOneTableAndScriptClassesKeepTheirOwn)
{
    Lamp* first = Add<Lamp>(root);
    Lamp* second = Add<Lamp>(child);
    BoundProperty a, b;
    ASSERT_EQ(cache->BindCurve(Binding(0, 305, "m_Intensity"), *root, a), 100002);
    const AnimatableFieldTable* table = cache->GetNativeTable(305);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(cache->BindCurve(Binding(1, 305, "m_Intensity"), *child, b), 100002);
    // The same pointer means the second bind reused the table. One table serves both lamps, yet
    // each bind below yields the address inside its own lamp.
    EXPECT_EQ(cache->GetNativeTable(305), table);
    EXPECT_EQ(a.valueAddress, &first->intensity);
    EXPECT_EQ(b.valueAddress, &second->intensity);

    // Two script classes on one object: each its own table, found again for the next bind.
    auto* moverScript = static_cast<TestScriptAsset*>(ProduceBindingTestObject<TestScriptAsset>(kMemBaseObject, kCreateObjectDefault));
    auto* doorScript = static_cast<TestScriptAsset*>(ProduceBindingTestObject<TestScriptAsset>(kMemBaseObject, kCreateObjectDefault));
    Object::AssignNewInstanceID(moverScript);
    Object::AssignNewInstanceID(doorScript);
    // Script classes are opaque pointers here: only the distinct addresses of these two variables
    // matter, never their contents.
    static int moverClass, doorClass;
    // Static storage keeps the instances away from the heap where the components live.
    static ScriptInstance instances[2];
    TestScript* mover = Add<TestScript>(child);
    mover->instance = &instances[0];
    mover->script = moverScript->GetInstanceID();
    mover->klass = reinterpret_cast<ScriptingClassPtr>(&moverClass);
    TestScript* door = Add<TestScript>(child);
    door->instance = &instances[1];
    door->script = doorScript->GetInstanceID();
    door->klass = reinterpret_cast<ScriptingClassPtr>(&doorClass);

    // Class 114 fits both scripts on the child; the script reference picks the door, although the
    // mover was added first. The path is just a non-zero value, since the node is passed to the
    // bind directly.
    GenericBinding speed = Binding(1, 114, "speed");
    speed.script.SetInstanceID(doorScript->GetInstanceID());
    BoundProperty doorSpeed, moverArmed, again;
    ASSERT_EQ(cache->BindCurve(speed, *child, doorSpeed), 100002);
    EXPECT_EQ(doorSpeed.valueAddress, &door->instance->speed);
    EXPECT_EQ(doorSpeed.target, door);
    GenericBinding armed = Binding(1, 114, "armed");
    armed.script.SetInstanceID(moverScript->GetInstanceID());
    ASSERT_EQ(cache->BindCurve(armed, *child, moverArmed), 100001);
    EXPECT_EQ(moverArmed.valueAddress, &mover->instance->armed);
    // One table for each of the two script classes bound so far. Binding the door's speed once
    // more must find its table, so the count stays at 2.
    EXPECT_EQ(cache->GetScriptTableCount(), 2);
    ASSERT_EQ(cache->BindCurve(speed, *child, again), 100002);
    EXPECT_EQ(cache->GetScriptTableCount(), 2);

    // A script reference that is no script asset counts as none, and no component runs none.
    GenericBinding stray = speed;
    stray.script.SetInstanceID(first->GetInstanceID());
    BoundProperty strayBound;
    EXPECT_EQ(cache->BindCurve(stray, *child, strayBound), -1);
    EXPECT_EQ(strayBound.kind, 0);

    cache->ClearScriptTables();
    EXPECT_EQ(cache->GetScriptTableCount(), 0);
}

TEST_F(AnimationBindingCacheTest, ScriptReferenceFieldsTakeObjectsOfTheirClassByInstanceID)
{
    Lamp* lamp = Add<Lamp>(root);
    auto* asset = static_cast<TestScriptAsset*>(ProduceBindingTestObject<TestScriptAsset>(kMemBaseObject, kCreateObjectDefault));
    Object::AssignNewInstanceID(asset);
    static int holderClass;
    static ScriptInstance instance;
    // The static outlives the test, so it is reset: a repeated run must not start with a reference
    // left by an earlier one.
    instance = ScriptInstance{};
    TestScript* holder = Add<TestScript>(child);
    holder->instance = &instance;
    holder->script = asset->GetInstanceID();
    holder->klass = reinterpret_cast<ScriptingClassPtr>(&holderClass);
    // Every binding made here names the holder's script, so a refusal in the table below is due to
    // the field or the curve kind and not to a missing script.
    const auto reference = [&](const char* field, bool isPPtrCurve) {
        GenericBinding binding = Binding(1, 114, field, isPPtrCurve);
        binding.script.SetInstanceID(asset->GetInstanceID());
        return binding;
    };

    // Success answers the class ID of the referenced object, 305, instead of a bool or float code.
    // The four refusals have different causes: a binding not marked as an object-reference curve,
    // a locked field, a field whose class maps to no engine class, and a plain float.
    const struct
    {
        const char* field;
        bool isPPtrCurve;
        int32_t result;
    } cases[] = {
        {"lamp", true, int32_t(kLampClassID)}, {"lamp", false, -1}, {"lockedLamp", true, -1},
        {"counter", true, -1},                 {"speed", true, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.field << " pptr " << c.isPPtrCurve);
        BoundProperty bound;
        // BindPPtrCurve is called even for the row whose binding is not an object-reference curve,
        // so that refusal rests on the binding's own mark.
        EXPECT_EQ(cache->BindPPtrCurve(reference(c.field, c.isPPtrCurve), *child, bound), c.result);
        EXPECT_EQ(bound.kind, c.result == -1 ? 0 : 9);
        if (c.result != -1)
        {
            EXPECT_EQ(bound.valueAddress, &instance.lamp);
            EXPECT_EQ(bound.target, holder);
        }
    }

    BoundProperty bound;
    ASSERT_EQ(cache->BindPPtrCurve(reference("lamp", true), *child, bound), int32_t(kLampClassID));
    // The write takes an instance ID while the field holds a managed object; TestScripting
    // converts between them in both directions. Writing the same ID again reports no change.
    EXPECT_TRUE(SetBoundPPtr(bound, lamp->GetInstanceID()));
    EXPECT_EQ(instance.lamp, reinterpret_cast<ScriptingObjectPtr>(lamp));
    EXPECT_EQ(GetBoundPPtr(bound), lamp->GetInstanceID());
    EXPECT_FALSE(SetBoundPPtr(bound, lamp->GetInstanceID()));
    // An object of another class is never stored in the field; an ID of nothing clears it.
    EXPECT_FALSE(SetBoundPPtr(bound, asset->GetInstanceID()));
    EXPECT_EQ(instance.lamp, reinterpret_cast<ScriptingObjectPtr>(lamp));
    // Clearing counts as a change, because the refused write before it left the lamp in the field.
    EXPECT_TRUE(SetBoundPPtr(bound, kInstanceIDNone));
    EXPECT_EQ(instance.lamp, nullptr);
    EXPECT_EQ(GetBoundPPtr(bound), kInstanceIDNone);
}

namespace
{
/// A custom binding of the lamp's "beam" that counts its writes.
class BeamBinding : public IAnimationBinding
{
public:
    // Reads answer the slot index kept at bind time, not the last value written, so a read shows
    // that customData arrived.
    float GetFloatValue(const BoundProperty& bound) const override { return float(bound.customData); }
    // Keeps the last value, so the test can see that a write was handed over.
    void SetFloatValue(const BoundProperty&, float value) const override { written = value; }
    void SetPPtrValue(const BoundProperty&, InstanceID) const override {}
    InstanceID GetPPtrValue(const BoundProperty&) const override { return kInstanceIDNone; }
    // Accepts "beam" on a float curve only, and replaces the attribute hash by its own index, 7. A
    // refusal leaves the binding as it was.
    bool GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& binding) const override
    {
        if (isPPtrCurve || std::string(attribute) != "beam")
            return false;
        binding.attribute = 7;
        return true;
    }
    // Fills only customData and answers the float code. The test expects kind and customBinding to
    // be set as well, so those are the cache's part.
    int32_t BindValue(Object&, const GenericBinding& binding, BoundProperty& bound) const override
    {
        bound.customData = binding.attribute;
        return 100002;
    }
    // Mutable because the interface makes the setters const.
    mutable float written = 0;
};
} // namespace

TEST_F(AnimationBindingCacheTest, GeneratedBindingsHashTheirTextAndFindCustomAndHumanoidCurves)
{
    BeamBinding beam;
    cache->RegisterCustomBinding(8, 25, &beam); // on the lamp's base class
    // The path is hashed as one text, "Arm/Hand", and no such object has to exist: generating a
    // binding needs no scene node.
    const GenericBinding plain = cache->GenerateBinding("Arm/Hand", "m_Color.r", 305, kInstanceIDNone, false);
    EXPECT_EQ(plain.path, AnimationNameHash("Arm/Hand"));
    EXPECT_EQ(plain.attribute, AnimationNameHash("m_Color.r"));
    EXPECT_EQ(plain.customType, 0);

    const GenericBinding custom = cache->GenerateBinding("Child", "beam", 305, kInstanceIDNone, false);
    EXPECT_EQ(custom.customType, 25);
    EXPECT_EQ(custom.attribute, 7u);
    // The binding refuses object-reference curves, and class 4 does not reach a binding registered
    // on 8; both fall back to custom type 0.
    EXPECT_EQ(cache->GenerateBinding("Child", "beam", 305, kInstanceIDNone, true).customType, 0);
    EXPECT_EQ(cache->GenerateBinding("Child", "beam", 4, kInstanceIDNone, false).customType, 0);

    // A muscle curve is recognised by name on class 95: the attribute becomes the curve's index,
    // 50, in place of a hash, with custom type 8. On an object-reference curve the same name stays
    // an ordinary attribute.
    const char* muscle = gaitrix::MuscleClipCurveNames::GetName(50);
    const GenericBinding humanoid = cache->GenerateBinding("", muscle, 95, kInstanceIDNone, false);
    EXPECT_EQ(humanoid.customType, 8);
    EXPECT_EQ(humanoid.attribute, 50u);
    EXPECT_EQ(cache->GenerateBinding("", muscle, 95, kInstanceIDNone, true).customType, 0);

    // The custom bind finds the component and hands the value over; without the component nothing binds.
    Add<Lamp>(child);
    BoundProperty bound;
    EXPECT_EQ(cache->BindCurve(custom, *child, bound), 100002);
    // For a custom binding the kind is the number it was registered under.
    EXPECT_EQ(bound.kind, 25);
    EXPECT_EQ(bound.customBinding, &beam);
    // The value is handed over, yet the answer is false: a custom binding's write reports no
    // change here.
    EXPECT_FALSE(SetBoundFloat(bound, 3.0f));
    EXPECT_EQ(beam.written, 3.0f);
    // Still 7 after writing 3, since BeamBinding reads back the index that GenerateBinding chose
    // and BindValue stored.
    EXPECT_EQ(GetBoundFloat(bound), 7.0f);
    BoundProperty none;
    // The root has no lamp, so the bind fails and leaves the property unbound.
    EXPECT_EQ(cache->BindCurve(custom, *root, none), -1);
    EXPECT_EQ(none.kind, 0);
    // `beam` is a local that the cache does not own. It has to be removed before the test returns,
    // or the cache would hold a pointer to a destroyed object until TearDown.
    cache->RegisterCustomBinding(8, 25, nullptr);
    EXPECT_EQ(cache->GenerateBinding("Child", "beam", 305, kInstanceIDNone, false).customType, 0);
}
