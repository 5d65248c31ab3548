// The canvas scaler on a real canvas and screen: the screen-size modes' factors, the physical sizes from the
// screen's density, the reference resolution kept off zero, a nested canvas left alone, and the canvas
// written only on change and reset on disable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
class UICanvasScaler : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        // The test needs a screen manager of its own. Screen casts it to StandaloneScreenManager
        // without a check and so relies on the one created here with no factory set.
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        CreateScreenManager();
        GetScreenManager().SetResolutionImmediate(800, 600, 0, 60);
        // The canvas exists and has its render mode before the scaler is added, because a scaler
        // handles its canvas as soon as it is enabled.
        m_NativeRoot = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
        m_NativeCanvas = static_cast<Quarn::UI::Canvas*>(m_NativeRoot->FindComponentDerivedFrom(Quarn::UI::Canvas::kClassID));
        ASSERT_NE(m_NativeCanvas, nullptr);
        m_NativeCanvas->SetRenderMode(Quarn::UI::kOverlayMode);
        // The wrapper's type and the managed game object class are not related for C++, so the
        // cast goes through void* and nothing verifies it.
        auto* root = static_cast<QE::GameObject*>(static_cast<void*>(GetOrCreateScriptingWrapper(m_NativeRoot)));
        m_Scaler = AddTo<QE::CanvasScaler>(root->get_transform().Get());
        ASSERT_NE(m_Scaler, nullptr);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, so the canvas and its scaler are gone before
        // the screen manager is released.
        DestroyObjectWithChecks(m_NativeRoot, true);
        ReleaseScreenManager();
        UIToolkitFixture::TearDown();
    }

    // Leaving dpi out sets the density to 0 instead of keeping the previous one, so no density
    // leaks from one call into the next.
    static void Screen(int32_t width, int32_t height, float dpi = 0.0f)
    {
        GetScreenManager().SetResolutionImmediate(width, height, 0, 60);
        static_cast<StandaloneScreenManager&>(GetScreenManager()).SetDPI(dpi);
    }

    Quarn::GameObject* m_NativeRoot = nullptr;
    Quarn::UI::Canvas* m_NativeCanvas = nullptr;
    QE::CanvasScaler* m_Scaler = nullptr;
};
} // namespace

TEST_F(UICanvasScaler, ScalingWithTheScreenMixesTheRatiosByTheMatchModeAndTheClampedMatch)
{
    struct Row
    {
        int32_t width, height;
        QE::ScreenMatchMode mode;
        float match;
        float expected;
    };
    // A match of 0.5 between the ratios 2 and 1 gives the square root of 2, about 1.414, and not
    // their average of 1.5: the mix is made on the logarithms of the ratios.
    const float root2 = std::sqrt(2.0f);
    // The ratios are taken against 800 x 600, which the scaler holds without being told. For 400 x
    // 900 they are 0.5 and 1.5: Expand picks the smaller and Shrink the larger. In the 1600 x 1200
    // rows both are 2, so the match has no influence.
    const Row rows[] = {
        {1600, 1200, QE::ScreenMatchMode::MatchWidthOrHeight, 0.0f, 2.0f},
        {1600, 1200, QE::ScreenMatchMode::MatchWidthOrHeight, 0.7f, 2.0f},
        {1600, 600, QE::ScreenMatchMode::MatchWidthOrHeight, 0.0f, 2.0f},
        {1600, 600, QE::ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1.0f},
        {1600, 600, QE::ScreenMatchMode::MatchWidthOrHeight, 0.5f, root2},
        // A match outside 0..1 counts as its nearer end.
        {1600, 600, QE::ScreenMatchMode::MatchWidthOrHeight, -3.0f, 2.0f},
        {1600, 600, QE::ScreenMatchMode::MatchWidthOrHeight, 4.0f, 1.0f},
        {1600, 600, QE::ScreenMatchMode::Expand, 0.0f, 1.0f},
        {1600, 600, QE::ScreenMatchMode::Shrink, 0.0f, 2.0f},
        {400, 900, QE::ScreenMatchMode::Expand, 0.0f, 0.5f},
        {400, 900, QE::ScreenMatchMode::Shrink, 0.0f, 1.5f},
    };
    m_Scaler->set_uiScaleMode(QE::CanvasScaleMode::ScaleWithScreenSize);
    // Handed to the canvas as it is in this mode; the rows check that the scale factor does not
    // change it.
    m_Scaler->set_referencePixelsPerUnit(50.0f);
    for (const Row& row : rows)
    {
        Screen(row.width, row.height);
        m_Scaler->set_screenMatchMode(row.mode);
        m_Scaler->set_matchWidthOrHeight(row.match);
        // The setters and the screen change only prepare the values. The canvas is checked after
        // this direct Update, and no frame is run.
        m_Scaler->Update();
        EXPECT_FLOAT_EQ(m_NativeCanvas->GetScaleFactor(), row.expected)
            << row.width << " x " << row.height << " mode " << int32_t(row.mode) << " match " << row.match;
        EXPECT_EQ(m_NativeCanvas->GetReferencePixelsPerUnit(), 50.0f);
    }
}

TEST_F(UICanvasScaler, APhysicalSizeDividesTheScreenDensityByTheUnitsDotsAndFallsBackWithoutOne)
{
    struct Row
    {
        float dpi;
        QE::PhysicalUnit unit;
        float scale, pixelsPerUnit;
    };
    // The scale is the density over the unit's dots per inch, so 254 dpi in centimeters gives 254
    // / 2.54 = 100. The pixels per unit are the dots times 100 / 96, so points give 72 * 100 / 96
    // = 75. The second does not depend on the screen: both rows in points expect 75.
    const Row rows[] = {
        {326.0f, QE::PhysicalUnit::Points, 326.0f / 72.0f, 75.0f},
        {0.0f, QE::PhysicalUnit::Points, 120.0f / 72.0f, 75.0f},
        {254.0f, QE::PhysicalUnit::Centimeters, 100.0f, 2.54f * 100.0f / 96.0f},
        {254.0f, QE::PhysicalUnit::Millimeters, 10.0f, 25.4f * 100.0f / 96.0f},
        {300.0f, QE::PhysicalUnit::Inches, 300.0f, 100.0f / 96.0f},
        {300.0f, QE::PhysicalUnit::Picas, 50.0f, 6.0f * 100.0f / 96.0f},
        // A stored unit of no known kind counts one dot per unit.
        {300.0f, static_cast<QE::PhysicalUnit>(9), 300.0f, 100.0f / 96.0f},
    };
    m_Scaler->set_uiScaleMode(QE::CanvasScaleMode::ConstantPhysicalSize);
    // Used when the screen reports a density of 0, as in the second row. It differs from the 96 in
    // the expected pixels per unit, so mixing up the two would show.
    m_Scaler->set_fallbackScreenDPI(120.0f);
    for (const Row& row : rows)
    {
        Screen(800, 600, row.dpi);
        m_Scaler->set_physicalUnit(row.unit);
        m_Scaler->Update();
        EXPECT_FLOAT_EQ(m_NativeCanvas->GetScaleFactor(), row.scale) << "dpi " << row.dpi << " unit " << int32_t(row.unit);
        EXPECT_FLOAT_EQ(m_NativeCanvas->GetReferencePixelsPerUnit(), row.pixelsPerUnit) << int32_t(row.unit);
    }
}

TEST_F(UICanvasScaler, AReferenceResolutionIsKeptOffZeroOnTheSideOfItsSign)
{
    struct Row
    {
        QE::Vector2 set, stored;
    };
    // A component closer to zero than 0.00001 is moved out to that distance and keeps its sign,
    // and one exactly at the limit stays. Negative zero counts as positive, since it does not
    // compare as less than zero.
    const Row rows[] = {
        {{0.0f, 600.0f}, {0.00001f, 600.0f}},
        {{-0.000001f, 600.0f}, {-0.00001f, 600.0f}},
        {{-0.0f, 0.000009f}, {0.00001f, 0.00001f}},
        {{0.00001f, -0.00001f}, {0.00001f, -0.00001f}},
        {{1136.0f, 640.0f}, {1136.0f, 640.0f}},
    };
    for (const Row& row : rows)
    {
        m_Scaler->set_referenceResolution(row.set);
        const QE::Vector2 stored = m_Scaler->get_referenceResolution();
        EXPECT_EQ(stored.x, row.stored.x) << row.set.x;
        EXPECT_EQ(stored.y, row.stored.y) << row.set.y;
    }
    // A stored zero is not reached through the setter: the screen ratio becomes infinite, never a crash.
    m_Scaler->set_uiScaleMode(QE::CanvasScaleMode::ScaleWithScreenSize);
    m_Scaler->set_referenceResolution(QE::Vector2{0.0f, 0.0f});
    m_Scaler->Update();
    // The stored 0.00001 gives a width ratio of 800 / 0.00001 = 8e7 and a height ratio of 6e7. No
    // match is set in this test, so the width decides. The tolerance is relative because floats
    // this large are 8 apart and the logarithms add further rounding.
    EXPECT_NEAR(m_NativeCanvas->GetScaleFactor(), 8e7f, 8e7f * 1e-5f);
}

TEST_F(UICanvasScaler, TheCanvasIsWrittenOnlyOnChangeAndResetWhenTheScalerIsDisabled)
{
    m_Scaler->set_scaleFactor(2.0f);
    m_Scaler->set_referencePixelsPerUnit(64.0f);
    m_Scaler->Update();
    EXPECT_EQ(m_NativeCanvas->GetScaleFactor(), 2.0f);
    EXPECT_EQ(m_NativeCanvas->GetReferencePixelsPerUnit(), 64.0f);

    // Something else moves the canvas; the scaler's value has not changed, so it does not write it again.
    m_NativeCanvas->SetScaleFactor(5.0f);
    m_NativeCanvas->SetReferencePixelsPerUnit(7.0f);
    // The scaler compares with the value it last wrote and not with what the canvas holds, so 2
    // against 2 counts as no change although the canvas says 5.
    m_Scaler->Update();
    EXPECT_EQ(m_NativeCanvas->GetScaleFactor(), 5.0f);
    EXPECT_EQ(m_NativeCanvas->GetReferencePixelsPerUnit(), 7.0f);

    // Disabling writes 1 and 100 at once, without an Update. It must also stop 2 and 64 from
    // counting as already written, or enabling again would take them as unchanged and leave the
    // canvas reset.
    m_Scaler->set_enabled(false);
    EXPECT_EQ(m_NativeCanvas->GetScaleFactor(), 1.0f);
    EXPECT_EQ(m_NativeCanvas->GetReferencePixelsPerUnit(), 100.0f);
    m_Scaler->set_enabled(true);
    EXPECT_EQ(m_NativeCanvas->GetScaleFactor(), 2.0f) << "enabling handles the canvas at once";
    EXPECT_EQ(m_NativeCanvas->GetReferencePixelsPerUnit(), 64.0f);
}

TEST_F(UICanvasScaler, AWorldCanvasTakesTheDynamicPixelsPerUnitAndANestedCanvasIsNeverChanged)
{
    // At 800 x 600 this mode would give a factor of 1, so the 3 below can only come from the
    // dynamic pixels per unit.
    m_Scaler->set_uiScaleMode(QE::CanvasScaleMode::ScaleWithScreenSize);
    m_Scaler->set_dynamicPixelsPerUnit(3.0f);
    m_Scaler->set_referencePixelsPerUnit(20.0f);
    m_NativeCanvas->SetRenderMode(Quarn::UI::kWorldMode);
    m_Scaler->Update();
    EXPECT_EQ(m_NativeCanvas->GetScaleFactor(), 3.0f) << "world space, whatever the scale mode";
    EXPECT_EQ(m_NativeCanvas->GetReferencePixelsPerUnit(), 20.0f);

    // A canvas below the root answers with the root's values, so a write from its scaler would show there.
    m_NativeCanvas->SetRenderMode(Quarn::UI::kOverlayMode);
    Quarn::GameObject* nested = CreateGameObjectWithComponents("Nested", "RectTransform", "Canvas", nullptr);
    // Parented before the scaler is added, because a scaler acts on being enabled and has to find
    // its canvas already nested by then.
    static_cast<Quarn::Transform*>(nested->FindTransform())->SetParent(static_cast<Quarn::Transform*>(m_NativeRoot->FindTransform()));
    auto* nestedObject = static_cast<QE::GameObject*>(static_cast<void*>(GetOrCreateScriptingWrapper(nested)));
    auto* inner = AddTo<QE::CanvasScaler>(nestedObject->get_transform().Get());
    ASSERT_NE(inner, nullptr);
    // Each step would leave a trace if it reached the canvas: the Update would write 4, and
    // disabling would write 1 and 100. The outer scaler is not updated after the switch back to
    // overlay mode, so 3 and 20 remain as the values to compare with.
    inner->set_scaleFactor(4.0f);
    inner->Update();
    inner->set_enabled(false);
    EXPECT_EQ(m_NativeCanvas->GetScaleFactor(), 3.0f);
    EXPECT_EQ(m_NativeCanvas->GetReferencePixelsPerUnit(), 20.0f);
}
