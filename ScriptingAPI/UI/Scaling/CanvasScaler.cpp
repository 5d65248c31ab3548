// The canvas scaler: the scale modes, the reference resolution kept away from zero, and the two canvas writes
// made only on change.
#include <algorithm>
#include <cmath>

#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
namespace
{
// Works out a canvas's scale factor and reference pixels per unit from the chosen mode and writes
// them to the canvas. The property setters only store values; OnEnable and each Update call
// Handle, which picks one handler, and that handler passes its two results to SetScaleFactor and
// SetReferencePixelsPerUnit. Those compare with the value last written, so an unchanged result
// costs no canvas write. OnDisable sends the defaults through the same two methods.
constexpr float kMinimumResolution = 0.00001f;
constexpr float kDefaultScaleFactor = 1.0f;
constexpr float kDefaultReferencePixelsPerUnit = 100.0f;

/// A component strictly inside (-0.00001, 0.00001) moved out to 0.00001 of its sign; zero counts as positive.
float AwayFromZero(float value)
{
    if (value > -kMinimumResolution && value < kMinimumResolution)
        return value < 0.0f ? -kMinimumResolution : kMinimumResolution;
    return value;
}

/// The dots per unit of a physical unit; an unknown unit counts as inches.
float DotsPerUnit(PhysicalUnit unit)
{
    // Each value is how many of the unit make one inch, so a dpi divided by it gives the pixels
    // per unit.
    switch (unit)
    {
    case PhysicalUnit::Centimeters: return 2.54f;
    case PhysicalUnit::Millimeters: return 25.4f;
    case PhysicalUnit::Inches: return 1.0f;
    case PhysicalUnit::Points: return 72.0f;
    case PhysicalUnit::Picas: return 6.0f;
    }
    return 1.0f;
}

} // namespace

void CanvasScaler::Construct()
{
    m_UiScaleMode = CanvasScaleMode::ConstantPixelSize;
    m_ReferencePixelsPerUnit = kDefaultReferencePixelsPerUnit;
    m_ScaleFactor = kDefaultScaleFactor;
    m_ReferenceResolution = Vector2{800.0f, 600.0f};
    m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    m_MatchWidthOrHeight = 0.0f;
    m_PhysicalUnit = PhysicalUnit::Points;
    m_FallbackScreenDPI = 96.0f;
    m_DefaultSpriteDPI = 96.0f;
    m_DynamicPixelsPerUnit = 1.0f;
    // The remembered values start at the defaults, so a first computed scale of 1 counts as
    // unchanged and is not written.
    m_PrevScaleFactor = kDefaultScaleFactor;
    m_PrevReferencePixelsPerUnit = kDefaultReferencePixelsPerUnit;
}

CanvasScaleMode CanvasScaler::get_uiScaleMode() { return m_UiScaleMode; }
void CanvasScaler::set_uiScaleMode(CanvasScaleMode value) { m_UiScaleMode = value; }
float CanvasScaler::get_referencePixelsPerUnit() { return m_ReferencePixelsPerUnit; }
void CanvasScaler::set_referencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
float CanvasScaler::get_scaleFactor() { return m_ScaleFactor; }
void CanvasScaler::set_scaleFactor(float value) { m_ScaleFactor = value; }
Vector2 CanvasScaler::get_referenceResolution() { return m_ReferenceResolution; }

void CanvasScaler::set_referenceResolution(Vector2 value)
{
    // Both components are divisors in HandleScaleWithScreenSize; a zero would make the ratios
    // infinite or NaN.
    m_ReferenceResolution = Vector2{AwayFromZero(value.x), AwayFromZero(value.y)};
}

ScreenMatchMode CanvasScaler::get_screenMatchMode() { return m_ScreenMatchMode; }
void CanvasScaler::set_screenMatchMode(ScreenMatchMode value) { m_ScreenMatchMode = value; }
float CanvasScaler::get_matchWidthOrHeight() { return m_MatchWidthOrHeight; }
void CanvasScaler::set_matchWidthOrHeight(float value) { m_MatchWidthOrHeight = value; }
PhysicalUnit CanvasScaler::get_physicalUnit() { return m_PhysicalUnit; }
void CanvasScaler::set_physicalUnit(PhysicalUnit value) { m_PhysicalUnit = value; }
float CanvasScaler::get_fallbackScreenDPI() { return m_FallbackScreenDPI; }
void CanvasScaler::set_fallbackScreenDPI(float value) { m_FallbackScreenDPI = value; }
float CanvasScaler::get_defaultSpriteDPI() { return m_DefaultSpriteDPI; }
void CanvasScaler::set_defaultSpriteDPI(float value) { m_DefaultSpriteDPI = value; }
float CanvasScaler::get_dynamicPixelsPerUnit() { return m_DynamicPixelsPerUnit; }
void CanvasScaler::set_dynamicPixelsPerUnit(float value) { m_DynamicPixelsPerUnit = value; }

void CanvasScaler::OnEnable()
{
    UIComponent::OnEnable();
    // Must come before the first handling, which does nothing without a canvas.
    m_Canvas = GetComponentOf<Canvas>(this);
    VirtualHandle();
}

void CanvasScaler::OnDisable()
{
    // This also resets the remembered values, so that enabling the component again writes any
    // scale other than 1 afresh.
    SetScaleFactor(kDefaultScaleFactor);
    SetReferencePixelsPerUnit(kDefaultReferencePixelsPerUnit);
    UIComponent::OnDisable();
}

void CanvasScaler::Update() { VirtualHandle(); }

void CanvasScaler::Handle()
{
    // A nested canvas is left untouched; only a root canvas is scaled here.
    if (!Exists(m_Canvas.Get()) || !m_Canvas->get_isRootCanvas())
        return;
    // A world canvas is handled before the switch, so m_UiScaleMode has no influence on it.
    if (m_Canvas->get_renderMode() == CanvasRenderMode::WorldMode)
    {
        VirtualHandleWorldCanvas();
        return;
    }
    switch (m_UiScaleMode)
    {
    case CanvasScaleMode::ConstantPixelSize: VirtualHandleConstantPixelSize(); break;
    case CanvasScaleMode::ScaleWithScreenSize: VirtualHandleScaleWithScreenSize(); break;
    case CanvasScaleMode::ConstantPhysicalSize: VirtualHandleConstantPhysicalSize(); break;
    }
}

void CanvasScaler::HandleWorldCanvas()
{
    // In the world there is no screen size to fit, so the dynamic pixels per unit act as the scale
    // directly.
    SetScaleFactor(m_DynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPixelSize()
{
    SetScaleFactor(m_ScaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleScaleWithScreenSize()
{
    const float width = static_cast<float>(Screen::get_width());
    const float height = static_cast<float>(Screen::get_height());
    // A 1600 x 900 screen against a reference of 800 x 600 gives ratios of 2 and 1.5.
    const float widthRatio = width / m_ReferenceResolution.x;
    const float heightRatio = height / m_ReferenceResolution.y;
    float scale = 0.0f;
    switch (m_ScreenMatchMode)
    {
    case ScreenMatchMode::MatchWidthOrHeight:
    {
        // The ratios mix on a logarithmic scale, so a screen twice as wide and half as high matches 1 at 0.5.
        const float logWidth = static_cast<float>(std::log2(static_cast<double>(widthRatio)));
        const float logHeight = static_cast<float>(std::log2(static_cast<double>(heightRatio)));
        // With ratios 2 and 1.5 the logarithms are 1 and about 0.585; a match of 0.5 mixes them to
        // about 0.792, and 2 to that power is about 1.73. A match of 0 gives the width ratio 2, a
        // match of 1 the height ratio 1.5, and the clamp keeps the result between them.
        const float mixed = logWidth + (logHeight - logWidth) * Mathf::Clamp01(m_MatchWidthOrHeight);
        scale = static_cast<float>(std::pow(2.0, static_cast<double>(mixed)));
        break;
    }
    // The smaller ratio leaves the canvas at least as large as the reference both ways: scale 1.5
    // makes 1600 x 900 about 1067 x 600 units.
    case ScreenMatchMode::Expand: scale = std::min(widthRatio, heightRatio); break;
    // The larger ratio leaves it no larger than the reference either way: scale 2 makes the same
    // screen 800 x 450 units.
    case ScreenMatchMode::Shrink: scale = std::max(widthRatio, heightRatio); break;
    }
    SetScaleFactor(scale);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPhysicalSize()
{
    float dpi = Screen::get_dpi();
    // A dpi of exactly 0 is taken as unknown.
    if (dpi == 0.0f)
        dpi = m_FallbackScreenDPI;
    const float target = DotsPerUnit(m_PhysicalUnit);
    // 96 dpi with points gives 96 / 72, about 1.33 pixels per point.
    SetScaleFactor(dpi / target);
    // With points, 100 reference pixels and a sprite dpi of 96 this is 72 * 100 / 96 = 75.
    SetReferencePixelsPerUnit(target * m_ReferencePixelsPerUnit / m_DefaultSpriteDPI);
}

void CanvasScaler::SetScaleFactor(float scaleFactor)
{
    if (scaleFactor == m_PrevScaleFactor)
        return;
    // Handle has already tested the canvas, but OnDisable comes here without a test.
    if (Exists(m_Canvas.Get()))
        m_Canvas->set_scaleFactor(scaleFactor);
    m_PrevScaleFactor = scaleFactor;
}

void CanvasScaler::SetReferencePixelsPerUnit(float referencePixelsPerUnit)
{
    // Remembered apart from the scale factor, so a change in one does not rewrite the other.
    if (referencePixelsPerUnit == m_PrevReferencePixelsPerUnit)
        return;
    if (Exists(m_Canvas.Get()))
        m_Canvas->set_referencePixelsPerUnit(referencePixelsPerUnit);
    m_PrevReferencePixelsPerUnit = referencePixelsPerUnit;
}
} // namespace QuarnEngine
