// The renderer's material-reference and material-property animation bindings, driven the way the animation
// module drives them: generate a binding from a path, bind it to a renderer, read and write values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Meshes/Renderer/RendererAnimationBindings.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
// Reports the renderer's own class ID, because the fixture creates it directly with new and
// registers no separate class for it.
class BindingTestRenderer : public Renderer
{
public:
    BindingTestRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return Renderer::kClassID; }
    // Writes the inherited field directly, so a test can pick any index, including the special
    // high values, without setting up lightmaps.
    void SetDynamicLightmapIndex(uint16_t index) { m_LightmapIndexDynamic = index; }
};

/// Records the emission updates asked of it.
class RecordingGI : public IRealtimeGI
{
public:
    // One entry per call in call order, so the size counts the updates and each entry shows the
    // colour that was sent.
    std::vector<ColorRGBA> updates;
    bool SetRendererEmission(Object&, const ColorRGBA& color) override
    {
        updates.push_back(color);
        return true;
    }
};

/// Materials 1001 and 1002: only 1002 has "_Tint" (0.1, 0.2, 0.3, 0.4) and "_Gloss" 0.75.
bool FakeMaterialValue(InstanceID material, int32_t name, bool isColor, Vector4f& value)
{
    // The hook receives the property as a bare index. Wrapping it in a FastPropertyName gives the
    // text back, which needs the name registry to be alive.
    FastPropertyName property;
    property.index = name;
    // Material 1001 answers false for every property, so a lookup that finds a value must have
    // gone on to the next slot.
    if (material != InstanceID(1002))
        return false;
    if (isColor && std::string(property.GetName()) == "_Tint")
        value = Vector4f{0.1f, 0.2f, 0.3f, 0.4f};
    else if (!isColor && std::string(property.GetName()) == "_Gloss")
        value = Vector4f{0.75f, 0, 0, 0};
    else
        return false;
    return true;
}

class RendererBindings : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        // The registry is global and may already exist. It is created here only when missing, and
        // the flag makes TearDown remove it only in that case.
        if (!FastPropertyNameRegistryExists())
        {
            InitPropertyNameRegistry();
            m_OwnsRegistry = true;
        }
        renderer = new BindingTestRenderer(kMemBaseObject, kCreateObjectDefault);
    }
    void TearDown() override
    {
        // The renderer goes first, while the property name registry and the object system are
        // still up. The realtime GI and hook pointers were set to locals of a test body, so they
        // are reset before another test can run.
        delete renderer;
        SetIRealtimeGI(nullptr);
        SetRendererMaterialValueHooks(nullptr);
        if (m_OwnsRegistry)
            CleanupPropertyNameRegistry();
        ObjectFixture::TearDown();
    }
    /// Generates and binds a material-property path; false when it does not parse.
    bool BindMaterialProperty(const char* path, BoundProperty& bound)
    {
        GenericBinding binding;
        if (!materialBinding.GenerateBinding(path, false, binding))
            return false;
        bound.target = renderer;
        // A mismatch here is recorded as a test failure but does not change the result: true means
        // that the path parsed, not that the binding type was right.
        EXPECT_EQ(materialBinding.BindValue(*renderer, binding, bound), 100002);
        return true;
    }

    BindingTestRenderer* renderer = nullptr;
    RendererAnimationBinding referenceBinding;
    RendererMaterialAnimationBinding materialBinding;
    bool m_OwnsRegistry = false;
};

// One row of a parsing table. The attribute is compared only when the path is expected to parse,
// so refused rows just carry 0.
struct PathCase
{
    const char* path;
    bool isPPtrCurve;
    bool parses;
    uint32_t attribute; ///< expected for the reference binding; kind << 30 | component << 28 for properties
};

TEST_F(RendererBindings, PathsParseIntoSlotIndicesOrPropertyKindsAndComponents)
{
    // The number in the brackets becomes the attribute unchanged. A negative index, a missing
    // closing bracket and a material property path are refused, and so is a well-formed path when
    // the curve does not hold object references.
    const PathCase referencePaths[] = {
        {"m_Materials.Array.data[1]", true, true, 1},  {"m_Materials.Array.data[12]", true, true, 12},
        {"m_Materials.Array.data[-1]", true, false, 0}, {"m_Materials.Array.data[0]", false, false, 0},
        {"m_Materials.Array.data[3", true, false, 0},   {"material._Color.r", true, false, 0},
    };
    for (const PathCase& c : referencePaths)
    {
        GenericBinding binding;
        // A value that no row expects, so a parse that succeeds without writing the attribute is
        // caught.
        binding.attribute = 99;
        EXPECT_EQ(referenceBinding.GenerateBinding(c.path, c.isPPtrCurve, binding), c.parses) << c.path;
        if (c.parses)
        {
            EXPECT_EQ(binding.attribute, c.attribute) << c.path;
        }
    }
    const uint32_t hashColor = ComputePropertyNameHash("_Color");
    // The suffix decides the top bits. Colour letters such as r and b give kind 1, vector letters
    // such as w and y give kind 0, and no suffix gives kind 2. The component number follows in
    // bits 28 and 29, so ".b" gives 0x40000000 | 0x20000000 = 0x60000000. More than one letter, an
    // unknown letter or a bare dot is refused.
    const PathCase propertyPaths[] = {
        {"material._Color.r", false, true, 1u << 30 | 0u << 28}, {"material._Color.b", false, true, 1u << 30 | 2u << 28},
        {"material._Color.w", false, true, 0u << 30 | 3u << 28}, {"material._Color.y", false, true, 0u << 30 | 1u << 28},
        {"material._Color", false, true, 2u << 30},              {"material._Color.rg", false, false, 0},
        {"material._Color.q", false, false, 0},                  {"material._Color.", false, false, 0},
        {"material._Color.r", true, false, 0},                   {"m_Materials.Array.data[0]", false, false, 0},
    };
    for (const PathCase& c : propertyPaths)
    {
        GenericBinding binding;
        EXPECT_EQ(materialBinding.GenerateBinding(c.path, c.isPPtrCurve, binding), c.parses) << c.path;
        if (c.parses)
        {
            // The name hash keeps its low 28 bits; its top four are masked off to make room for
            // the kind and the component.
            EXPECT_EQ(binding.attribute, (hashColor & 0x0FFFFFFFu) | c.attribute) << c.path;
        }
    }
}

TEST_F(RendererBindings, ASlotPastTheMaterialsBindsButNeitherSetsNorReads)
{
    // One slot means index 0 alone is valid, so the path below names the first slot past the end.
    // Binding accepts it, and the range matters when a value is set or read.
    renderer->SetMaterialCount(1);
    GenericBinding binding;
    ASSERT_TRUE(referenceBinding.GenerateBinding("m_Materials.Array.data[1]", true, binding));
    BoundProperty bound;
    bound.target = renderer;
    // The same number is the kind under which this binding is registered with the animation
    // module.
    EXPECT_EQ(referenceBinding.BindValue(*renderer, binding, bound), 21);
    referenceBinding.SetPPtrValue(bound, InstanceID(1002));
    EXPECT_EQ(referenceBinding.GetPPtrValue(bound), kInstanceIDNone);
    // The ignored write must not have landed in the existing slot either.
    EXPECT_EQ(renderer->GetMaterialID(0), kInstanceIDNone);

    // The bound slot index lives in customData. Setting it to 0 points the same bound property at
    // the slot that exists, without parsing another path.
    bound.customData = 0;
    referenceBinding.SetPPtrValue(bound, InstanceID(1002));
    EXPECT_EQ(referenceBinding.GetPPtrValue(bound), InstanceID(1002));
    EXPECT_EQ(referenceBinding.GetFloatValue(bound), 0.0f);
}

// Binding names the registered property; an unregistered name keeps every name bit set and reads nothing.
TEST_F(RendererBindings, ValuesComeFromTheBlockThenTheFirstMaterialHoldingThem)
{
    // Both names are registered before their paths are bound, because binding turns the name hash
    // into the index of a registered property.
    FastPropertyName tint;
    tint.Init("_Tint");
    FastPropertyName gloss;
    gloss.Init("_Gloss");
    const RendererMaterialValueHooks hooks{&FakeMaterialValue};
    SetRendererMaterialValueHooks(&hooks);
    renderer->SetMaterialCount(2);
    // Slot 0 holds the material without either property, so the values read below, such as 0.2 for
    // the second component of "_Tint", have to come from slot 1.
    renderer->SetMaterial(InstanceID(1001), 0);
    renderer->SetMaterial(InstanceID(1002), 1);

    BoundProperty green;
    ASSERT_TRUE(BindMaterialProperty("material._Tint.g", green));
    // The low 28 bits held the name hash after parsing; after binding they hold the property index
    // instead.
    EXPECT_EQ(green.customData & 0x0FFFFFFFu, uint32_t(tint.index));
    EXPECT_FLOAT_EQ(materialBinding.GetFloatValue(green), 0.2f);
    BoundProperty glossCurve;
    ASSERT_TRUE(BindMaterialProperty("material._Gloss", glossCurve));
    EXPECT_FLOAT_EQ(materialBinding.GetFloatValue(glossCurve), 0.75f);
    BoundProperty unknown;
    ASSERT_TRUE(BindMaterialProperty("material._NeverRegistered.x", unknown));
    EXPECT_EQ(unknown.customData & 0x0FFFFFFFu, 0x0FFFFFFFu);
    EXPECT_EQ(materialBinding.GetFloatValue(unknown), 0.0f);

    // Writing goes into the renderer's own block, which then answers first.
    materialBinding.SetFloatValue(green, 0.9f);
    ShaderPropertySheet* block = renderer->GetPropertySheet();
    ASSERT_NE(block, nullptr);
    const int i = block->FindIndex(kShaderPropVector, tint);
    ASSERT_GE(i, 0);
    // Writing one component of a property that the block did not hold starts from zeros. The 0.1,
    // 0.3 and 0.4 of the material are not copied in.
    EXPECT_EQ(block->GetVectorGammaSpace(i), (Vector4f{0, 0.9f, 0, 0}));
    EXPECT_FLOAT_EQ(materialBinding.GetFloatValue(green), 0.9f);
    // Taken after the first write, so a different hash below comes from the "_Gloss" write alone.
    const int32_t hash = block->GetHash();
    materialBinding.SetFloatValue(glossCurve, 0.5f);
    EXPECT_NE(block->GetHash(), hash);
    EXPECT_FLOAT_EQ(materialBinding.GetFloatValue(glossCurve), 0.5f);
}

TEST_F(RendererBindings, OnlyTheEmissionBlueOfADynamicallyLitRendererReachesRealtimeGI)
{
    FastPropertyName emission;
    emission.Init("_EmissionColor");
    RecordingGI gi;
    SetIRealtimeGI(&gi);
    BoundProperty blue;
    ASSERT_TRUE(BindMaterialProperty("material._EmissionColor.b", blue));
    BoundProperty red;
    ASSERT_TRUE(BindMaterialProperty("material._EmissionColor.r", red));

    struct Case
    {
        uint16_t lightmapIndex;
        BoundProperty* curve;
        size_t updates;
    };
    // The counts are running totals. Indices 0xFFFF and 0xFFFE send nothing even for blue, and red
    // sends nothing at index 3. Blue then sends one update at index 3 and another at 0xFFFD, the
    // highest index here that counts as lit.
    const Case cases[] = {{0xFFFF, &blue, 0}, {0xFFFE, &blue, 0}, {3, &red, 0}, {3, &blue, 1}, {0xFFFD, &blue, 2}};
    float value = 0.0f;
    for (const Case& c : cases)
    {
        renderer->SetDynamicLightmapIndex(c.lightmapIndex);
        // A new value for each step shows which write an update carries: red gets 0.75 in the
        // third step, blue 1.0 in the fourth and 1.25 in the fifth.
        value += 0.25f;
        materialBinding.SetFloatValue(*c.curve, value);
        EXPECT_EQ(gi.updates.size(), c.updates) << c.lightmapIndex;
    }
    ASSERT_EQ(gi.updates.size(), 2u);
    // The red written one step earlier sent no update itself, but it was stored, so the update
    // caused by blue carries the whole colour with r = 0.75 and b = 1.0.
    EXPECT_FLOAT_EQ(gi.updates[0].r, 0.75f);
    EXPECT_FLOAT_EQ(gi.updates[0].b, 1.0f);
    EXPECT_FLOAT_EQ(gi.updates[1].b, 1.25f);
}
} // namespace
