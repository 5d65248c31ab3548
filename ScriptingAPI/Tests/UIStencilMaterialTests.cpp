// The stencil material cache: one shared, counted copy per distinct request, its stencil properties and
// alpha-clip keyword, requests that need no copy, and bases that lack a stencil property.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tollan/String.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Rendering/Tests/ShaderRuntimeTestDevice.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/UI/Renderer/CanvasRenderer.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;
using Mask = QE::ColorWriteMask;
using Compare = QE::CompareFunction;
using Op = QE::StencilOp;

namespace
{
/// A UI shader's stencil properties, all of them, or all but the write mask.
std::string StencilShader(bool withWriteMask)
{
    // The flag leaves out just one property, which gives a base that the cache has to refuse while
    // everything else about it stays equal. The tests read only properties and keywords, so the
    // passes need no working programs.
    return std::string("Shader \"Test/Stencil\" { Properties { _MainTex (\"Tex\", 2D) = \"white\" {} "
                       "_StencilRef (\"Ref\", Float) = 0 _StencilOp (\"Op\", Float) = 0 _StencilComp (\"Comp\", Float) = 8 "
                       "_StencilReadMask (\"Read\", Float) = 255 ") +
           (withWriteMask ? "_StencilWriteMask (\"Write\", Float) = 255 " : "") +
           "_ColorWriteMask (\"Colour\", Float) = 15 _UseAlphaClip (\"Clip\", Float) = 0 } "
           "SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { \"code\" } } "
           "Program \"fp\" { SubProgram \"gles3 \" { \"code\" } } } } }";
}

// Builds a property key from its text for the native material getters. Call it only after SetUp
// has initialised the property name registry.
FastPropertyName Name(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property;
}

// Adds a running shader system to the toolkit fixture and empties the stencil cache after each
// test. The cache is reached through static calls and outlives a test object, so leftover entries
// would upset the entry counts of the next test. The mask tests derive from this class.
class UIStencilMaterials : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        InitPropertyNameRegistry();
        InitShaderSystem();
    }
    void TearDown() override
    {
        // Goes first, while the materials and the shader system they depend on still exist. The
        // shader system is shut down last, after the default shader has been reset.
        QE::StencilMaterial::DestroyAll();
        CleanupMaterialClass();
        UIToolkitFixture::TearDown();
        SetDefaultRuntimeShader(nullptr);
        CleanupShaderSystem();
    }

    QE::Material* Base(bool withWriteMask = true)
    {
        // Creates the shader directly from text, so no asset has to be loaded. Leaving out the
        // write mask makes a base that cannot take a stencil copy.
        auto* shader = dynamic_cast<::Shader*>(::Object::Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_TRUE(shader->SetScriptText(StencilShader(withWriteMask)));
        Quarn::Material* material = Quarn::Material::CreateMaterial(shader, 0);
        // A copy's name contains its base's name in brackets, which the sharing test looks for as
        // "(Board)".
        material->SetName("Board");
        return Handle<QE::Material>(material);
    }

    static Quarn::Material* Native(QE::Material* material)
    {
        // Goes from the script object to the native material, whose floats and keywords can be
        // read directly. The result is null if the native object is not a material.
        return dynamic_cast<Quarn::Material*>(GetCachedPtrFromScriptingWrapper(material));
    }

    // As a fixture member it is constructed before SetUp and destroyed after TearDown, so a device
    // exists for as long as the shader system runs.
    ShaderRuntimeTestDevice m_Device{kGfxRendererNone};
};
} // namespace

TEST_F(UIStencilMaterials, EqualRequestsShareOneCountedCopyThatTheLastRemoveDestroys)
{
    QE::Material* base = Base();
    QE::Material* first = QE::StencilMaterial::AddWithFullMasks(base, 1, Op::Replace, Compare::Always, Mask::All).Get();
    // The same base and settings as the line above, so the cache finds the existing entry and
    // raises its count to 2 instead of making another copy.
    QE::Material* second = QE::StencilMaterial::AddWithFullMasks(base, 1, Op::Replace, Compare::Always, Mask::All).Get();
    ASSERT_NE(first, base);
    EXPECT_EQ(first, second);
    ASSERT_EQ(QE::StencilMaterial::EntryCount(), 1);
    EXPECT_EQ(QE::StencilMaterial::Entries()->GetItem(0)->count, 2);
    EXPECT_EQ(static_cast<int32_t>(first->get_hideFlags()), 61);
    EXPECT_NE(tollan::StringToUTF8(first->get_name()).find("(Board)"), std::string::npos);

    // Operation, comparison and masks are all part of what makes a request distinct; the base and
    // the stencil id are the same as before.
    QE::Material* other = QE::StencilMaterial::Add(base, 1, Op::Keep, Compare::Equal, Mask::All, 1, 0).Get();
    EXPECT_NE(other, first) << "different settings, another copy";
    EXPECT_EQ(QE::StencilMaterial::EntryCount(), 2);

    // Each Add needs its own Remove: the count goes from 2 to 1 here, and only the next call drops
    // the entry.
    QE::StencilMaterial::Remove(first);
    EXPECT_EQ(QE::StencilMaterial::EntryCount(), 2) << "one user left";
    QE::StencilMaterial::Remove(first);
    EXPECT_EQ(QE::StencilMaterial::EntryCount(), 1);
    // This copy has already left the cache, the base never was a copy, and null names nothing. The
    // one entry that remains belongs to the other request.
    QE::StencilMaterial::Remove(first);
    QE::StencilMaterial::Remove(base);
    QE::StencilMaterial::Remove(nullptr);
    EXPECT_EQ(QE::StencilMaterial::EntryCount(), 1) << "releases of unknown materials change nothing";
}

TEST_F(UIStencilMaterials, ACopyCarriesTheStencilSettingsAndClipsByAlphaOnlyWhenItWrites)
{
    struct Case
    {
        const char* what;
        Op op;
        int32_t writeMask;
        // Expected only if the operation changes the stencil and the write mask lets something
        // through; Keep with mask 3 and Replace with mask 0 both write nothing.
        bool alphaClip;
    };
    const Case cases[] = {
        {"replace with write mask 3", Op::Replace, 3, true},
        {"replace with write mask 0", Op::Replace, 0, false},
        {"keep", Op::Keep, 3, false},
    };
    QE::Material* base = Base();
    for (const Case& c : cases)
    {
        // The three requests differ in operation or write mask, so each case gets its own copy of
        // the one base.
        QE::Material* custom = QE::StencilMaterial::Add(base, 3, c.op, Compare::Equal, Mask::All, 1, c.writeMask).Get();
        Quarn::Material* native = Native(custom);
        ASSERT_NE(native, nullptr) << c.what;
        EXPECT_EQ(native->GetFloat(Name("_StencilRef")), 3.0f) << c.what;
        EXPECT_EQ(native->GetFloat(Name("_StencilOp")), float(static_cast<int32_t>(c.op))) << c.what;
        // This 3 is the numeric value of Compare::Equal. It only happens to match the stencil id
        // of 3 checked above.
        EXPECT_EQ(native->GetFloat(Name("_StencilComp")), 3.0f) << c.what;
        EXPECT_EQ(native->GetFloat(Name("_StencilReadMask")), 1.0f) << c.what;
        EXPECT_EQ(native->GetFloat(Name("_StencilWriteMask")), float(c.writeMask)) << c.what;
        EXPECT_EQ(native->GetFloat(Name("_ColorWriteMask")), 15.0f) << c.what;
        EXPECT_EQ(native->GetFloat(Name("_UseAlphaClip")), c.alphaClip ? 1.0f : 0.0f) << c.what;
        // The full keyword string is compared, so the copy must carry no other keyword, and the
        // keyword must agree with the _UseAlphaClip property.
        EXPECT_EQ(native->GetShaderKeywords(), c.alphaClip ? "UI_ALPHA_CLIP" : "") << c.what;
    }
}

TEST_F(UIStencilMaterials, RequestsThatNeedNoCopyOrCannotHaveOneGiveTheBaseBack)
{
    QE::Material* base = Base();
    // Id 0, Keep, Always and all colour channels would change nothing in the drawing, so the base
    // itself comes back and no entry is made.
    EXPECT_EQ(QE::StencilMaterial::AddWithFullMasks(base, 0, Op::Keep, Compare::Always, Mask::All).Get(), base);
    EXPECT_EQ(QE::StencilMaterial::AddWithFullMasks(nullptr, 1, Op::Replace, Compare::Always, Mask::All).Get(), nullptr);
    EXPECT_EQ(QE::StencilMaterial::AddObsolete(base, 1).Get(), nullptr);
    EXPECT_EQ(QE::StencilMaterial::EntryCount(), 0);
    // The same request with no colour channels does change the drawing, so the colour mask alone
    // is enough to need a copy.
    EXPECT_NE(QE::StencilMaterial::AddWithFullMasks(base, 0, Op::Keep, Compare::Always, static_cast<Mask>(0)).Get(), base)
        << "a colour-masked copy";
    EXPECT_EQ(QE::StencilMaterial::EntryCount(), 1);

    QE::Material* plain = Base(false);
    // The base without a write mask property is returned unchanged, with one warning that names
    // the missing property, and the entry count stays at 1.
    EXPECT_EQ(QE::StencilMaterial::AddWithFullMasks(plain, 1, Op::Replace, Compare::Always, Mask::All).Get(), plain);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("_StencilWriteMask"), std::string::npos) << Warnings()[0];
    EXPECT_EQ(QE::StencilMaterial::EntryCount(), 1);
}

namespace
{
/// A canvas with a chain of masked images below it, and rect masks.
class UIMasks : public UIStencilMaterials
{
protected:
    void SetUp() override
    {
        // Must run first: Base below creates a shader, which needs the shader system this call
        // starts.
        UIStencilMaterials::SetUp();
        m_NativeRoot = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
        m_Root = static_cast<QE::GameObject*>(static_cast<void*>(GetOrCreateScriptingWrapper(m_NativeRoot)))->get_transform().Get();
        m_Base = Base();
    }
    void TearDown() override
    {
        // Destroys the masks and images before the parent's TearDown empties the cache and closes
        // the shader system they draw their materials from.
        DestroyObjectWithChecks(m_NativeRoot, true);
        UIStencilMaterials::TearDown();
    }

    /// An image (with a mask when `masked`) under `parent`.
    QE::Image* ImageUnder(QE::Transform* parent, bool mask)
    {
        QE::RectTransform* rect = AddRect("Node", parent);
        AddTo<QE::CanvasRenderer>(rect);
        auto* image = AddTo<QE::Image>(rect);
        // The shared base has the full set of stencil properties; without them the cache would
        // hand the base back and Settings would find no entry.
        image->set_material(m_Base);
        if (mask)
            AddTo<QE::Mask>(rect);
        return image;
    }
    static QE::Mask* MaskOf(QE::Image* image)
    {
        return QE::As<QE::Mask>(image->GetComponentOfType(tollan::GetTypeObject(tollan::GetClassType(QE::Mask::ManagedClass()))).Get()).Get();
    }

    /// (stencil id, operation, comparison, colour mask, read mask, write mask) of a cache material.
    static std::vector<int32_t> Settings(QE::Material* material)
    {
        // Looks the material up in the cache and returns the request it was made for, so one
        // comparison covers all six settings.
        tollan::Ref<tollan::List<QE::StencilEntry*>> entries = QE::StencilMaterial::Entries();
        for (int32_t i = 0; i < entries->GetCount(); ++i)
        {
            QE::StencilEntry* e = entries->GetItem(i);
            if (e->customMat.Get() == material)
                return {e->stencilId, int32_t(e->operation), int32_t(e->compareFunction), int32_t(e->colorMask), e->readMask, e->writeMask};
        }
        // A material that is not in the cache, such as the base itself, gives an empty list, which
        // equals none of the expected ones.
        return {};
    }

    Quarn::GameObject* m_NativeRoot = nullptr;
    QE::Transform* m_Root = nullptr;
    QE::Material* m_Base = nullptr;
};
} // namespace

// Each mask owns one stencil bit by its depth: the outer one has bit 1 and the inner one bit 2. A
// graphic compares the bits of all the masks above it, so the leaf uses id 1 + 2 = 3 with read
// mask 3, and the shallow image uses id 1 with read mask 1. Both have write mask 0 and leave the
// stencil as it is.
TEST_F(UIMasks, AMaskWritesItsBitAndTheGraphicsBelowTestTheBitsOfEveryMaskAbove)
{
    QE::Image* outer = ImageUnder(m_Root, true);
    QE::Image* inner = ImageUnder(outer->get_transform().Get(), true);
    QE::Image* leaf = ImageUnder(inner->get_transform().Get(), false);
    QE::Image* shallow = ImageUnder(outer->get_transform().Get(), false);

    QE::Material* outerMask = MaskOf(outer)->GetModifiedMaterial(m_Base).Get();
    EXPECT_EQ(Settings(outerMask), (std::vector<int32_t>{1, 2, 8, 15, 255, 255}));
    // Read after GetModifiedMaterial, which prepares the mask's two materials together. Its colour
    // mask is 0, so undoing the mask draws nothing visible.
    EXPECT_EQ(Settings(MaskOf(outer)->m_UnmaskMaterial.Get()), (std::vector<int32_t>{1, 1, 8, 0, 255, 255}));
    EXPECT_EQ(Settings(shallow->GetModifiedMaterial(m_Base).Get()), (std::vector<int32_t>{1, 0, 3, 15, 1, 0}));

    // Draws only where the outer bit is set (read mask 1), and there writes 3, the outer bit
    // together with its own.
    EXPECT_EQ(Settings(MaskOf(inner)->GetModifiedMaterial(m_Base).Get()), (std::vector<int32_t>{3, 2, 3, 15, 1, 3}));
    // Writes 1 through write mask 3, which takes away the inner bit 2 and leaves the outer bit 1
    // in place.
    EXPECT_EQ(Settings(MaskOf(inner)->m_UnmaskMaterial.Get()), (std::vector<int32_t>{1, 2, 3, 0, 1, 3}));
    EXPECT_EQ(Settings(leaf->GetModifiedMaterial(m_Base).Get()), (std::vector<int32_t>{3, 0, 3, 15, 3, 0}));
    EXPECT_EQ(outer->GetModifiedMaterial(m_Base).Get(), m_Base) << "the mask's own graphic takes the mask's material";

    MaskOf(outer)->set_showMaskGraphic(false);
    EXPECT_EQ(Settings(MaskOf(outer)->GetModifiedMaterial(m_Base).Get())[3], 0) << "stencil only";
}

TEST_F(UIMasks, AMaskNineLevelsDeepLogsAnErrorAndMasksNothing)
{
    QE::Transform* parent = m_Root;
    QE::Image* deepest = nullptr;
    // Each mask becomes the parent of the next, so the ninth has eight masks above it. Those use
    // up all the bits of an 8-bit stencil, 1 to 128, and none is left for it.
    for (int level = 0; level < 9; ++level)
    {
        deepest = ImageUnder(parent, true);
        parent = deepest->get_transform().Get();
    }
    // Drops whatever building the chain logged, so the single error counted below comes from the
    // next call.
    ClearLog();
    EXPECT_EQ(MaskOf(deepest)->GetModifiedMaterial(m_Base).Get(), m_Base);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("depth > 8"), std::string::npos) << Errors()[0];
}

TEST_F(UIMasks, NestedRectMasksClipToTheirOverlapAndTouchingOnesCullTheirTargets)
{
    // Makes a 100 by 100 clip whose centre is offset by (x, y) from its parent's centre. The
    // canvas rectangles noted beside the calls follow from adding up these offsets.
    auto mask = [&](QE::Transform* parent, float x, float y) {
        QE::RectTransform* rect = AddRect("Clip", parent);
        rect->set_sizeDelta(QE::Vector2{100, 100});
        rect->set_anchoredPosition(QE::Vector2{x, y});
        return AddTo<QE::RectMask2D>(rect);
    };
    QE::RectMask2D* outer = mask(m_Root, 50, 50);   // (0, 0, 100, 100)
    QE::RectMask2D* inner = mask(outer->get_transform().Get(), 50, 50); // (50, 50, 100, 100)
    QE::Image* target = ImageUnder(inner->get_transform().Get(), false);
    // Centred on the inner mask at (100, 100), the target spans 95 to 105 on both axes. It
    // overlaps the clip, which runs from 50 to 100, and that is enough to keep it drawn.
    target->get_rectTransform()->set_sizeDelta(QE::Vector2{10, 10});
    // Ties the target to the rect mask above it, so it has to come before Cull, which works out
    // the clip rectangles and tests the targets against them.
    target->RecalculateClipping();
    QE::ClipperRegistry::Cull();
    const QE::Rect clip = inner->m_LastClipRectCanvasSpace;
    EXPECT_EQ((std::vector<float>{clip.x, clip.y, clip.width, clip.height}), (std::vector<float>{50, 50, 50, 50}));
    EXPECT_TRUE(inner->m_LastValidClipRect);
    EXPECT_FALSE(target->get_canvasRenderer()->get_cull()) << "the target lies inside";

    QE::RectMask2D* beside = mask(outer->get_transform().Get(), 100, 0); // (100, 0, 100, 100): touches the outer
    QE::Image* outside = ImageUnder(beside->get_transform().Get(), false);
    outside->get_canvasRenderer()->Clear(); // a renderer that changed is tested again
    outside->RecalculateClipping();
    QE::ClipperRegistry::Cull();
    // The two rectangles share only the edge at x = 100. An overlap of zero width does not count
    // as a valid clip, so everything under this mask is culled.
    EXPECT_FALSE(beside->m_LastValidClipRect);
    EXPECT_TRUE(outside->get_canvasRenderer()->get_cull());
}

TEST_F(UIMasks, ARendererThatHasNotMovedKeepsItsCullStateWhenTheClipRectChanges)
{
    QE::RectTransform* rect = AddRect("Clip", m_Root);
    rect->set_sizeDelta(QE::Vector2{100, 100});
    rect->set_anchoredPosition(QE::Vector2{50, 50});
    QE::RectMask2D* mask = AddTo<QE::RectMask2D>(rect);
    QE::Image* target = ImageUnder(rect, false);
    target->get_rectTransform()->set_sizeDelta(QE::Vector2{10, 10});
    target->get_rectTransform()->set_anchoredPosition(QE::Vector2{30, 30}); // (75, 75, 10, 10) in the canvas
    target->RecalculateClipping();
    // A first pass settles the state against the full 0 to 100 clip, so the later checks start
    // from a target that is known to be drawn.
    QE::ClipperRegistry::Cull();
    ASSERT_FALSE(target->get_canvasRenderer()->get_cull()) << "the target lies inside";
    auto* renderer = static_cast<Quarn::UI::CanvasRenderer*>(target->get_canvasRenderer()->GetNativeObjectPtr());
    ASSERT_NE(renderer, nullptr);

    // The mask shrinks to (40, 40, 20, 20), away from the target, whose renderer reports no movement.
    rect->set_sizeDelta(QE::Vector2{20, 20});
    // Wipes any change the resize may have recorded on the renderer; the check below makes sure
    // that the pass really sees an unmoved one.
    renderer->ClearDirtyBits();
    ASSERT_FALSE(renderer->GetHasMoved());
    QE::ClipperRegistry::Cull();
    const QE::Rect clip = mask->m_LastClipRectCanvasSpace;
    EXPECT_EQ((std::vector<float>{clip.x, clip.y, clip.width, clip.height}), (std::vector<float>{40, 40, 20, 20}));
    EXPECT_FALSE(target->get_canvasRenderer()->get_cull()) << "not culled again while it has not moved";

    renderer->Clear(); // now it has
    // The target still covers 75 to 85 and the clip 40 to 60. Only now that the renderer counts as
    // changed is it tested again and culled.
    QE::ClipperRegistry::Cull();
    EXPECT_TRUE(target->get_canvasRenderer()->get_cull());
}
