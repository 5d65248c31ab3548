// The UI components' stored fields for the fuzz target and its seed generator: an image, a stencil mask, a layout
// element, a mesh effect, a layout group, a fitter, a control, an input field or a scroll view read into a component
// of an inactive game object below a canvas (a raw image into one on the object below it, a scaler or a raycaster
// into the inactive canvas itself), then woken and updated, a control walked over by a pointer, submitted and moved.
#include "fuzz/UIFieldsFuzzInput.h"

#include <cmath>
#include <limits>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "fuzz/GameFuzzRuntime.h"
#include "fuzz/ManagedComponents.h"
#include "fuzz/StoredFieldsIO.h"

// The canvas makes no keyboard, notification or attached-body call.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace UIFieldsFuzz
{
namespace
{
namespace QE = QuarnEngine;

/// The classes read, by the selector's low five bits.
enum ClassIndex
{
    // The numbers are part of the input format: a selector's low five bits name a class by its
    // position here, and the class table in Start follows the same order. Inserting a class in the
    // middle would make existing inputs run another class, while appending one moves only the
    // selectors that wrap around.
    kImage,
    kMask,
    kLayoutElement,
    kRawImage,
    kShadow,
    kOutline,
    kHorizontalGroup,
    kVerticalGroup,
    kGridGroup,
    kContentSizeFitter,
    kAspectRatioFitter,
    kSlider,
    kScrollbar,
    kButton,
    kToggle,
    kToggleGroup,
    kCanvasScaler,
    kGraphicRaycaster,
    kSelectable,
    kInputField,
    kScrollRect,
    kDropdown,
    // Doubles as the number of classes, 22 at present, so it must stay last; it sizes gScripts and
    // the class table and is the modulus of ClassIndexOf.
    kClasses
};
// A 33rd class would have an index that five bits cannot express, so no selector could ever reach
// it.
static_assert(kClasses <= 32, "the selector's low five bits choose the class");

/// Whether the class acts on the canvas it sits on: it is read into the root canvas, kept inactive until woken.
bool OnTheCanvas(int classIndex)
{
    return classIndex == kCanvasScaler || classIndex == kGraphicRaycaster;
}
// DriveControl spreads one pointer interaction over updates 0 to 4, and RunRead ties steps to
// updates 0, 2, 3 and 4. Fewer updates would drop the exit and the disabling; more would only
// repeat DriveControl's last step.
constexpr int kUpdates = 5;

// One prepared script per ClassIndex, filled by Start and used by both Run and SeedFields, so
// Start must have run before either of them.
StoredFieldsScript gScripts[kClasses];

int ClassIndexOf(uint8_t selector)
{
    // Every byte gives a valid index, since the modulo folds the spare values 22 to 31 back onto 0
    // to 9. Selector 0x35 has low bits 21 and picks the dropdown; 0x36 has 22 and wraps to the
    // image.
    return (selector & 31) % kClasses;
}

int ReadKindOf(uint8_t selector)
{
    // The upper three bits give 0 to 7, folded onto the read kinds that exist. For selector 0x35
    // the shift leaves 1. SetValues and SetHostileValues get the same number as their variant.
    return (selector >> 5) % kStoredFieldReads;
}

// Returns the common base type so that every case of AddReadComponent has the same result; ReadAs
// goes back to the concrete class.
template <class T>
tollan::Object* AddRead(QE::GameObject* on)
{
    return AddManagedComponent<T>(on);
}

/// The read component of the class on `node` (the raw image on `below`, which has no graphic of its own; the
/// scaler and the raycaster on the canvas `root`).
tollan::Object* AddReadComponent(int classIndex, QE::GameObject* root, QE::GameObject* node, QE::GameObject* below)
{
    // The image has no case and would give null. Scene doesn't ask for it, because the node
    // already carries an image that serves as the read component.
    switch (classIndex)
    {
    case kCanvasScaler: return AddRead<QE::CanvasScaler>(root);
    case kGraphicRaycaster: return AddRead<QE::GraphicRaycaster>(root);
    case kSelectable: return AddRead<QE::Selectable>(node);
    case kInputField: return AddRead<QE::InputField>(node);
    case kMask: return AddRead<QE::Mask>(node);
    case kLayoutElement: return AddRead<QE::LayoutElement>(node);
    case kRawImage: return AddRead<QE::RawImage>(below);
    case kShadow: return AddRead<QE::Shadow>(node);
    case kOutline: return AddRead<QE::Outline>(node);
    case kHorizontalGroup: return AddRead<QE::HorizontalLayoutGroup>(node);
    case kVerticalGroup: return AddRead<QE::VerticalLayoutGroup>(node);
    case kGridGroup: return AddRead<QE::GridLayoutGroup>(node);
    case kContentSizeFitter: return AddRead<QE::ContentSizeFitter>(node);
    case kAspectRatioFitter: return AddRead<QE::AspectRatioFitter>(node);
    case kSlider: return AddRead<QE::Slider>(node);
    case kScrollbar: return AddRead<QE::Scrollbar>(node);
    case kButton: return AddRead<QE::Button>(node);
    case kToggle: return AddRead<QE::Toggle>(node);
    case kToggleGroup: return AddRead<QE::ToggleGroup>(node);
    case kScrollRect: return AddRead<QE::ScrollRect>(node);
    case kDropdown: return AddRead<QE::Dropdown>(node);
    default: return nullptr;
    }
}

// The cast goes through void*, so it neither checks the type nor adjusts the address. The caller's
// class index is the only guarantee: T must be the class AddReadComponent created for that index
// or a base that starts at the same address, as when an outline is taken as a Shadow or a slider
// as a Selectable.
template <class T>
T* ReadAs(tollan::Object* read)
{
    return static_cast<T*>(static_cast<void*>(read));
}

/// A few ordinary values of the class's stored fields; `variant` (the read kind) picks among a scroll view's
/// movements.
void SetValues(int classIndex, int variant, tollan::Object* read)
{
    switch (classIndex)
    {
    case kImage:
    {
        QE::Image* image = ReadAs<QE::Image>(read);
        image->set_color(QE::Color{0.25f, 0.5f, 0.75f, 1});
        image->set_type(QE::ImageType::Filled);
        image->set_fillMethod(QE::FillMethod::Radial360);
        image->set_fillOrigin(2);
        image->set_fillAmount(0.5f);
        image->set_preserveAspect(true);
        break;
    }
    case kMask: ReadAs<QE::Mask>(read)->set_showMaskGraphic(false); break;
    case kLayoutElement:
    {
        auto* element = ReadAs<QE::LayoutElement>(read);
        element->set_minWidth(50);
        element->set_preferredWidth(200);
        element->set_flexibleHeight(1);
        break;
    }
    case kRawImage: ReadAs<QE::RawImage>(read)->set_uvRect(QE::Rect{0.25f, 0, 2, 2}); break;
    case kShadow:
    case kOutline:
    {
        auto* shadow = ReadAs<QE::Shadow>(read);
        shadow->set_effectColor(QE::Color{1, 0, 0, 0.75f});
        shadow->set_effectDistance(QE::Vector2{3, -2});
        shadow->set_useGraphicAlpha(false);
        break;
    }
    // Both groups are set through their shared base class, so one block serves the two; the same
    // holds for shadow and outline above and for the four controls below.
    case kHorizontalGroup:
    case kVerticalGroup:
    {
        auto* group = ReadAs<QE::HorizontalOrVerticalLayoutGroup>(read);
        group->get_padding()->set_left(5);
        group->get_padding()->set_top(3);
        group->set_spacing(4);
        group->set_childAlignment(QE::TextAnchor::MiddleCenter);
        group->set_childForceExpandWidth(false);
        break;
    }
    case kGridGroup:
    {
        auto* grid = ReadAs<QE::GridLayoutGroup>(read);
        grid->set_cellSize(QE::Vector2{20, 10});
        grid->set_spacing(QE::Vector2{2, 2});
        grid->set_constraint(QE::GridConstraint::FixedColumnCount);
        grid->set_constraintCount(3);
        grid->set_startCorner(QE::GridCorner::LowerRight);
        grid->set_startAxis(QE::GridAxis::Vertical);
        break;
    }
    case kContentSizeFitter:
    {
        auto* fitter = ReadAs<QE::ContentSizeFitter>(read);
        fitter->set_horizontalFit(QE::FitMode::PreferredSize);
        fitter->set_verticalFit(QE::FitMode::MinSize);
        break;
    }
    case kAspectRatioFitter:
    {
        auto* fitter = ReadAs<QE::AspectRatioFitter>(read);
        fitter->set_aspectRatio(2);
        fitter->set_aspectMode(QE::AspectMode::FitInParent);
        break;
    }
    case kSlider:
    case kScrollbar:
    case kButton:
    case kToggle:
    {
        auto* control = ReadAs<QE::Selectable>(read);
        QE::NavigationSettings navigation = control->get_navigation();
        navigation.set_mode(QE::NavigationMode::HorizontalOnly);
        control->set_navigation(navigation);
        QE::StateColors colours = control->get_colors();
        colours.set_pressedColor(QE::Color{0.5f, 0.25f, 0, 1});
        colours.set_tintMultiplier(2);
        colours.set_fadeDuration(0.05f);
        control->set_colors(colours);
        // The Selectable part above is common to the four controls. What follows adds the fields
        // of the one class the index names, and the button has none of its own here.
        if (classIndex == kToggle)
        {
            ReadAs<QE::Toggle>(read)->m_SwitchedOn = true;
            ReadAs<QE::Toggle>(read)->set_effect(QE::ToggleEffectKind::NoFade);
        }
        if (classIndex == kSlider)
        {
            auto* slider = ReadAs<QE::Slider>(read);
            // These go straight into the fields instead of through setters, so no setter logic
            // runs between the steps. The values agree with each other: 3 is a whole number
            // between 0 and 10.
            slider->m_MinValue = 0;
            slider->m_MaxValue = 10;
            slider->m_WholeNumbers = true;
            slider->m_Value = 3;
            slider->m_Direction = QE::SliderDirection::IncreasesDown;
        }
        if (classIndex == kScrollbar)
        {
            auto* bar = ReadAs<QE::Scrollbar>(read);
            bar->m_Value = 0.3f;
            bar->m_Size = 0.5f;
            bar->m_NumberOfSteps = 5;
            bar->m_Direction = QE::ScrollbarDirection::IncreasesUp;
        }
        break;
    }
    case kToggleGroup: ReadAs<QE::ToggleGroup>(read)->set_allowAllOff(true); break;
    case kScrollRect:
    {
        auto* scroll = ReadAs<QE::ScrollRect>(read);
        // The variant spreads the options over the read kinds. Variant 1 scrolls horizontally with
        // movement 1 and keeps its momentum; variant 2 doesn't scroll horizontally, uses movement
        // 2 and drops the momentum.
        scroll->set_scrollsHorizontally(variant % 2 == 1);
        scroll->set_movement(static_cast<QE::ScrollMovement>(variant % 3));
        scroll->set_springTime(0.2f);
        scroll->set_keepsMomentum(variant != 2);
        scroll->set_momentumRetention(0.5f);
        scroll->set_wheelScale(3);
        scroll->set_horizontalBarMode(QE::ScrollbarShowMode::WhenNeeded);
        scroll->set_verticalBarMode(QE::ScrollbarShowMode::WhenNeededAndResizeView);
        scroll->set_horizontalBarGap(2);
        scroll->set_verticalBarGap(-3);
        break;
    }
    case kCanvasScaler:
    {
        auto* scaler = ReadAs<QE::CanvasScaler>(read);
        scaler->set_uiScaleMode(QE::CanvasScaleMode::ScaleWithScreenSize);
        // Twice the 568 by 320 screen that Start sets up when it creates the screen manager. Width
        // and height then both give a ratio of 0.5, so the match value between them makes no
        // difference for this seed.
        scaler->set_referenceResolution(QE::Vector2{1136, 640});
        scaler->set_matchWidthOrHeight(0.5f);
        scaler->set_referencePixelsPerUnit(200);
        break;
    }
    case kGraphicRaycaster:
    {
        auto* raycaster = ReadAs<QE::GraphicRaycaster>(read);
        raycaster->set_ignoreReversedGraphics(false);
        raycaster->set_blockingObjects(QE::BlockingObjects::TwoD);
        break;
    }
    case kSelectable:
    {
        auto* selectable = ReadAs<QE::Selectable>(read);
        selectable->set_transition(QE::TransitionKind::SpriteChange);
        QE::StateColors colors = QE::StateColors::DefaultColors();
        colors.set_fadeDuration(0.5f);
        colors.set_tintMultiplier(2);
        selectable->set_colors(colors);
        selectable->get_animationTriggers()->set_pressedTrigger(tollan::NewStringWithLength("Down", 4));
        break;
    }
    case kInputField:
    {
        auto* field = ReadAs<QE::InputField>(read);
        field->set_entryKind(QE::TextEntryKind::PersonName);
        field->set_maxChars(4);
        field->set_maskChar(u'#');
        field->set_blinkRate(0.5f);
        field->set_caretThickness(3);
        // Four characters, which exactly fill the limit of 4 set above. The text is written to the
        // field itself, not through set_currentText.
        field->m_Content = tollan::NewString("John");
        break;
    }
    case kDropdown:
    {
        auto* dropdown = ReadAs<QE::Dropdown>(read);
        tollan::Ref<tollan::List<tollan::String*>> captions = tollan::List<tollan::String*>::New();
        for (const char* caption : {"Level 1", "Level 2", "Level 3", "Level 4"})
            captions->Add(tollan::NewString(caption));
        dropdown->AddCaptions(captions);
        dropdown->get_options()->Add(QE::New<QE::DropdownOption>().Get());
        // Set after the options are in the list, so that index 2 refers to an existing one when
        // the setter sees it.
        dropdown->set_selectedIndex(2);
        break;
    }
    default: break;
    }
}

/// Values a hostile file may hold, written past the setters: NaN and infinities, zero cell sizes and
/// ratios, counts of 0 and -1, enumerations out of range; a scroll view's momentum retention is NaN or, for
/// odd variants, negative.
void SetHostileValues(int classIndex, int variant, tollan::Object* read)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // SeedFields calls this after SetValues, so a field not overwritten here keeps its ordinary
    // value. A hostile record therefore mixes bad values with working settings, which lets the bad
    // ones reach code that default settings might leave unused.
    switch (classIndex)
    {
    case kImage: ReadAs<QE::Image>(read)->m_FillAmount = kNaN; break;
    case kLayoutElement:
        ReadAs<QE::LayoutElement>(read)->m_MinWidth = kInf;
        ReadAs<QE::LayoutElement>(read)->m_PreferredHeight = kNaN;
        break;
    case kRawImage: ReadAs<QE::RawImage>(read)->m_UVRect = QE::Rect{kNaN, 0, kInf, -1}; break;
    case kShadow:
    case kOutline:
        ReadAs<QE::Shadow>(read)->m_EffectDistance = QE::Vector2{kNaN, -kInf};
        ReadAs<QE::Shadow>(read)->m_EffectColor = QE::Color{kNaN, 2, -1, kInf};
        break;
    case kHorizontalGroup:
    case kVerticalGroup:
    {
        auto* group = ReadAs<QE::HorizontalOrVerticalLayoutGroup>(read);
        // The two groups share this block but get different bad spacings, NaN for the horizontal
        // and negative infinity for the vertical one.
        group->m_Spacing = classIndex == kHorizontalGroup ? kNaN : -kInf;
        group->get_padding()->set_left(-1);
        // The smallest 32-bit integer has no positive counterpart, so negating it or subtracting
        // from it overflows; the left padding of -1 is the mild case beside it.
        group->get_padding()->set_bottom(std::numeric_limits<int32_t>::min());
        group->m_ChildAlignment = static_cast<QE::TextAnchor>(-1);
        break;
    }
    case kGridGroup:
    {
        auto* grid = ReadAs<QE::GridLayoutGroup>(read);
        // A cell width of 0 and a horizontal spacing of 0 add up to a step of 0, a zero divisor
        // for a layout that works out how many cells fit in a row. Vertically the step is NaN.
        grid->m_CellSize = QE::Vector2{0, 0};
        grid->m_Spacing = QE::Vector2{0, kNaN};
        grid->m_Constraint = QE::GridConstraint::Flexible;
        grid->m_ConstraintCount = -1;
        grid->m_StartCorner = static_cast<QE::GridCorner>(7);
        break;
    }
    case kContentSizeFitter:
        ReadAs<QE::ContentSizeFitter>(read)->m_HorizontalFit = static_cast<QE::FitMode>(7);
        ReadAs<QE::ContentSizeFitter>(read)->m_VerticalFit = static_cast<QE::FitMode>(-1);
        break;
    case kAspectRatioFitter:
        ReadAs<QE::AspectRatioFitter>(read)->m_AspectRatio = 0;
        ReadAs<QE::AspectRatioFitter>(read)->m_AspectMode = QE::AspectMode::EnvelopeParent;
        break;
    case kSlider:
    case kScrollbar:
    case kButton:
    case kToggle:
    {
        auto* control = ReadAs<QE::Selectable>(read);
        // The conditions give the four controls different mixtures. The button has mode 7 and an
        // infinite fade, the toggle transition 4, the slider an infinite colour multiplier; where
        // a class isn't singled out it gets mode -1, transition -2 and NaN.
        control->m_Navigation.m_Mode = static_cast<QE::NavigationMode>(classIndex == kButton ? 7 : -1);
        control->m_Transition = static_cast<QE::TransitionKind>(classIndex == kToggle ? 4 : -2);
        control->m_Colors.m_HighlightedColor = QE::Color{kNaN, kInf, -kInf, kNaN};
        control->m_Colors.m_ColorMultiplier = classIndex == kSlider ? kInf : kNaN;
        control->m_Colors.m_FadeDuration = classIndex == kButton ? kInf : kNaN;
        if (classIndex == kToggle)
            ReadAs<QE::Toggle>(read)->m_Effect = static_cast<QE::ToggleEffectKind>(9);
        if (classIndex == kSlider)
        {
            // Crossed bounds and a NaN value.
            auto* slider = ReadAs<QE::Slider>(read);
            slider->m_MinValue = 5;
            slider->m_MaxValue = -kInf;
            slider->m_Value = kNaN;
            slider->m_Direction = static_cast<QE::SliderDirection>(-4);
        }
        if (classIndex == kScrollbar)
        {
            auto* bar = ReadAs<QE::Scrollbar>(read);
            bar->m_Value = kNaN;
            bar->m_Size = -kInf;
            // Subtracting one from this count, as is usual when turning steps into intervals,
            // would overflow.
            bar->m_NumberOfSteps = std::numeric_limits<int32_t>::min();
            bar->m_Direction = static_cast<QE::ScrollbarDirection>(6);
        }
        break;
    }
    case kCanvasScaler:
    {
        auto* scaler = ReadAs<QE::CanvasScaler>(read);
        // SetValues has already chosen ScaleWithScreenSize, so this reference is one the scaler
        // has to use: the screen's width over 0 is infinite and its height over NaN is NaN.
        scaler->m_ReferenceResolution = QE::Vector2{0, kNaN};
        scaler->m_MatchWidthOrHeight = kInf;
        scaler->m_ReferencePixelsPerUnit = 0;
        scaler->m_ScreenMatchMode = static_cast<QE::ScreenMatchMode>(-1);
        scaler->m_DefaultSpriteDPI = kNaN;
        scaler->m_DynamicPixelsPerUnit = -kInf;
        break;
    }
    case kGraphicRaycaster:
        ReadAs<QE::GraphicRaycaster>(read)->m_BlockingObjects = static_cast<QE::BlockingObjects>(99);
        break;
    case kScrollRect:
    {
        auto* scroll = ReadAs<QE::ScrollRect>(read);
        scroll->m_Movement = static_cast<QE::ScrollMovement>(7);
        scroll->m_SpringTime = 0;
        // Raising a negative number to a fractional power gives NaN, so -0.5 can lead to the same
        // result as the stored NaN by way of the arithmetic.
        scroll->m_MomentumRetention = variant % 2 == 0 ? kNaN : -0.5f;
        scroll->m_WheelScale = kInf;
        scroll->m_HorizontalBarMode = static_cast<QE::ScrollbarShowMode>(-3);
        scroll->m_VerticalBarGap = kNaN;
        break;
    }
    case kSelectable:
    {
        auto* selectable = ReadAs<QE::Selectable>(read);
        selectable->m_Transition = static_cast<QE::TransitionKind>(-1);
        QE::StateColors colors = QE::StateColors::DefaultColors();
        colors.set_fadeDuration(kNaN);
        colors.set_tintMultiplier(kInf);
        selectable->m_Colors = colors;
        break;
    }
    case kInputField:
    {
        // Kinds and filters outside the known ones, a negative limit, no caret width, a NaN blink rate.
        auto* field = ReadAs<QE::InputField>(read);
        field->m_EntryKind = static_cast<QE::TextEntryKind>(12);
        field->m_CharFilter = static_cast<QE::CharFilter>(9);
        field->m_LineMode = static_cast<QE::LineMode>(-1);
        field->m_EntryMode = static_cast<QE::EntryMode>(5);
        field->m_MaxChars = -5;
        field->m_CaretThickness = 0;
        field->m_BlinkRate = kNaN;
        field->m_Content = nullptr;
        break;
    }
    case kDropdown:
    {
        // An index past the options, a null option among them.
        auto* dropdown = ReadAs<QE::Dropdown>(read);
        dropdown->get_options()->Add(nullptr);
        // The largest 32-bit integer: it is past any list, and adding one to it overflows.
        dropdown->m_SelectedIndex = 0x7FFFFFFF;
        break;
    }
    // The mask and the toggle group have no case here, so their hostile seeds hold the same values
    // as their ordinary ones.
    default: break;
    }
}

/// What the component does each update: the scaler scales the canvas, the raycaster casts a pointer into it,
/// the controls report their states and values.
void RunRead(int classIndex, tollan::Object* read, int update)
{
    // Classes without a case do nothing in this step. They are exercised by the layout and canvas
    // update in Run and, for most controls, by DriveControl, both of which come before this call
    // in each update.
    switch (classIndex)
    {
    case kCanvasScaler: ReadAs<QE::CanvasScaler>(read)->Update(); break;
    case kGraphicRaycaster:
    {
        // The pointer is built with a null event system, unlike the scroll view's and
        // DriveControl's pointers, which carry the active one. A new pointer and hit list are made
        // each update, so no hits carry over.
        tollan::Ref<QE::PointerData> pointer = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(nullptr));
        // The x position runs through 0, 40, 80, 120 and 160 over the five updates while y stays
        // at 30.
        pointer->currentPosition = QE::Vector2{float(update) * 40.0f, 30.0f};
        tollan::Ref<tollan::List<QE::UIRaycastHit>> hits = tollan::List<QE::UIRaycastHit>::New();
        ReadAs<QE::GraphicRaycaster>(read)->CastInto(pointer, hits);
        break;
    }
    case kSelectable:
    case kScrollbar:
    {
        auto* selectable = ReadAs<QE::Selectable>(read);
        // The results are dropped on purpose: the calls are made to run the getters on whatever
        // values were read.
        selectable->get_colors();
        selectable->get_navigation();
        QE::Selectable::EnabledSelectables();
        if (classIndex == kScrollbar)
        {
            auto* bar = ReadAs<QE::Scrollbar>(read);
            bar->get_value();
            bar->get_stepFraction();
            bar->get_axisIndex();
            bar->get_isReversed();
        }
        break;
    }
    case kScrollRect:
    {
        // A drag, a wheel step and a glide of the rect mask's object as the content.
        auto* scroll = ReadAs<QE::ScrollRect>(read);
        tollan::Ref<QE::PointerData> pointer = QE::New<QE::PointerData>(QE::EventSystem::get_activeSystem());
        pointer->currentPosition = QE::Vector2{float(update) * 40.0f, 30.0f};
        pointer->scrollAmount = QE::Vector2{1, float(update)};
        // The drag begins at update 0 and ends at update 2, but the drag call itself is made at
        // every update. Updates 3 and 4 therefore drag without a begin, a sequence the component
        // has to cope with.
        if (update == 0)
            scroll->VirtualOnDragBegan(pointer);
        scroll->VirtualOnDragged(pointer);
        if (update == 2)
            scroll->VirtualOnDragEnded(pointer);
        scroll->VirtualOnScrolled(pointer);
        // Set anew just before the step, so each glide starts at the same speed whatever the drag
        // and the wheel left behind.
        scroll->set_velocity(QE::Vector2{300, -300});
        // Update 3 steps by no time at all, which matters to code that divides a distance by the
        // frame time.
        scroll->StepFrame(update == 3 ? 0.0f : 0.02f);
        scroll->get_scrollFraction();
        break;
    }
    case kDropdown:
    {
        // Indices in and out of the options, an open without a template (logged), a close and a chosen row
        // that is no row.
        auto* dropdown = ReadAs<QE::Dropdown>(read);
        dropdown->RefreshLabel();
        // Gives -4, -1, 2, 5 and 8 over the five updates: two negative indices first, then ones
        // that may or may not exist, depending on how many options were read.
        dropdown->set_selectedIndex(update * 3 - 4);
        dropdown->Open();
        dropdown->Close();
        // Cleared only at the last update, so the earlier ones work with the options that were
        // read.
        if (update == 4)
            dropdown->ClearOptions();
        break;
    }
    default: break;
    }
}

/// The canvas, the read node (an image, and the selector's component unless it is the image) and below it
/// an image inside a rect mask, over one sliced sprite.
struct Scene
{
    // The root of the object tree: the canvas, below it the node, then the clip object with the
    // rect mask, then the leaf. Destroying it destroys all of them with their components, which is
    // why the destructor doesn't name the others.
    Quarn::GameObject* root = nullptr;
    Quarn::GameObject* events = nullptr;
    Quarn::GameObject* node = nullptr;
    ::Object* sprite = nullptr;
    // Not owned here; it belongs to the game object it was added to. For the image class it is the
    // same object as images[0].
    tollan::Object* read = nullptr;
    // The node's image first, then the leaf's. Run alternates between them and reaches the clip
    // object as the leaf's parent.
    QE::Image* images[2] = {};
    // Set only when a toggle group is read: the node's own toggle, which makes two members
    // together with the one on the clip object.
    QE::Toggle* partner = nullptr;

    explicit Scene(int classIndex)
    {
        root = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
        events = CreateGameObjectWithComponents("EventSystem", "Transform", nullptr);
        // Pointers made later ask for the active event system, so one is added to an active object
        // before anything else in the scene.
        AddManagedComponent<QE::EventSystem>(static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(events)));
        auto* spriteObject = static_cast<Sprite*>(::Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        spriteObject->SetRect(Rectf{0, 0, 32, 32});
        spriteObject->GetRenderData().textureRect = Rectf{0, 0, 32, 32};
        spriteObject->SetBorder(Vector4f{8, 8, 8, 8});
        sprite = spriteObject;
        auto* managedSprite = static_cast<QE::Sprite*>(static_cast<void*>(GetOrCreateScriptingWrapper(spriteObject)));

        QE::Transform* parent = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(root))->get_transform().Get();
        node = CreateGameObjectWithComponents("Node", "RectTransform", "CanvasRenderer", nullptr);
        // The node goes inactive before it gets a component or a child. What is added to it or
        // below it then isn't enabled until Run activates it, after the stored fields have been
        // read; otherwise the components would wake with their defaults.
        node->SetActive(false);
        auto* managed = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(node));
        managed->get_transform()->SetParent(parent, false);
        images[0] = AddManagedComponent<QE::Image>(managed);
        images[0]->set_sprite(managedSprite);
        images[0]->set_type(QE::ImageType::Sliced);

        Quarn::GameObject* clip = CreateGameObjectWithComponents("Clip", "RectTransform", "CanvasRenderer", nullptr);
        auto* managedClip = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(clip));
        // Parented before its components are added, so that it already sits below the inactive
        // node and they stay asleep with the rest. The leaf follows the same order.
        managedClip->get_transform()->SetParent(managed->get_transform(), false);
        AddManagedComponent<QE::RectMask2D>(managedClip);
        auto* managedRoot = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(root));
        // The scaler and the raycaster sit on the canvas itself, above the inactive node, so the
        // canvas has to be switched off as well before AddReadComponent adds them. For the other
        // classes it stays active.
        if (OnTheCanvas(classIndex))
            root->SetActive(false);
        read = classIndex == kImage ? images[0] : AddReadComponent(classIndex, managedRoot, managed, managedClip);
        if (classIndex == kToggle || classIndex == kToggleGroup)
        {
            // A toggle in a group of two: the other toggle and the group on the object below.
            auto* other = AddManagedComponent<QE::Toggle>(managedClip);
            // When a group is read, that group on the node is the one used; when a toggle is read,
            // a helper group is made on the clip object. Either way both toggles end up pointing
            // to the same group.
            auto* group = classIndex == kToggleGroup ? ReadAs<QE::ToggleGroup>(read)
                                                     : AddManagedComponent<QE::ToggleGroup>(managedClip);
            other->set_ownerGroup(group);
            if (classIndex == kToggle)
                ReadAs<QE::Toggle>(read)->m_OwnerGroup = group;
            else
                partner = AddManagedComponent<QE::Toggle>(managed);
            if (partner != nullptr)
                partner->set_ownerGroup(group);
        }
        Quarn::GameObject* leaf = CreateGameObjectWithComponents("Leaf", "RectTransform", "CanvasRenderer", nullptr);
        auto* managedLeaf = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(leaf));
        managedLeaf->get_transform()->SetParent(managedClip->get_transform(), false);
        images[1] = AddManagedComponent<QE::Image>(managedLeaf);
        images[1]->set_sprite(managedSprite);
    }
    ~Scene()
    {
        // The tree goes first and the sprite after it, so the images that refer to the sprite are
        // gone before it is. The event system is a separate root object and needs its own call.
        DestroyObjectWithChecks(root, true);
        DestroyObjectWithChecks(events, true);
        DestroyObjectWithChecks(sprite, true);
        // A static call that belongs to no single scene, made last, when the masks and images of
        // this one are gone, so that stencil materials don't pile up from one run to the next.
        QE::StencilMaterial::DestroyAll();
    }
    // The destructor destroys what the raw pointers refer to, so a copy would destroy the same
    // objects a second time.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
};
/// A pointer's walk over the control in the update's step, a submit and the four moves, and a toggle's flip.
void DriveControl(int classIndex, tollan::Object* read, int update)
{
    QE::Selectable* control = nullptr;
    // A toggle group isn't a control itself, so its first member stands in for it, if it has one.
    // A plain Selectable isn't driven; RunRead only queries it.
    if (classIndex == kSlider || classIndex == kScrollbar || classIndex == kButton || classIndex == kToggle ||
        classIndex == kInputField || classIndex == kDropdown)
        control = ReadAs<QE::Selectable>(read);
    else if (classIndex == kToggleGroup)
        control = ReadAs<QE::ToggleGroup>(read)->get_members()->GetCount() > 0
                      ? ReadAs<QE::ToggleGroup>(read)->get_members()->GetItem(0)
                      : nullptr;
    // Reached for the classes that aren't controls and for a group without members, where there is
    // nothing to drive.
    if (control == nullptr)
        return;
    tollan::Ref<QE::PointerData> pointer = QE::New<QE::PointerData>(QE::EventSystem::get_activeSystem());
    pointer->currentPosition = QE::Vector2{float(update * 7), 3};
    // Each update is one stage of a single interaction, and the control keeps its state in
    // between: entered, pressed, released and clicked, submitted and moved, then left. The stages
    // build on each other, so the updates must come in ascending order.
    switch (update)
    {
    case 0: control->VirtualOnPointerEntered(pointer); break;
    case 1:
        control->VirtualOnPointerPressed(pointer);
        // The cast gives null for a control of another class, so the editing steps run for input
        // fields only. The same pattern picks the class-specific handlers in the later stages.
        if (auto* field = QE::As<QE::InputField>(control).Get())
        {
            // Each character through the field's rules, at both ends and past the text, then the edits and
            // the keys, which a field without focus or text element must survive.
            const char16_t typed[] = {u'j', u' ', u'\'', u'.', u'@', u'-', u'7', u'\n', 0xD800};
            // Nine characters at four positions make 36 calls with the results dropped. The last
            // character is half of a surrogate pair, which is no valid text on its own, and the
            // positions include -1 and one far beyond any text.
            for (char16_t c : typed)
                for (int32_t index : {-1, 0, 2, 1 << 30})
                    field->ValidateChar(field->get_currentText(), index, c);
            field->set_currentText(QE::Concat(field->get_currentText(), "x"));
            // Far past the end of the text, so the step and the erase that follow start from
            // whatever the field makes of such a caret.
            field->set_caretIndex(1 << 30);
            field->StepLeft(true, true);
            field->EraseBackward();
            field->PutChar(u'q');
            field->RequestFocus();
            // Called by hand right after the focus request, so that work the field puts off until
            // the end of the frame happens within this step.
            field->LateUpdate();
            // Filter and kind change only now, with text already in the field, so the new rules
            // meet content that was entered under the old ones.
            field->set_charFilter(QE::CharFilter::MailFilter);
            field->set_entryKind(QE::TextEntryKind::HiddenDigits);
        }
        break;
    case 2:
        // The drag comes before the release, while the slider is still pressed from the update
        // before.
        if (auto* slider = QE::As<QE::Slider>(control).Get())
            slider->VirtualOnDragged(pointer);
        // Release comes before click, the order in which a real pointer's events arrive.
        control->VirtualOnPointerReleased(pointer);
        if (auto* button = QE::As<QE::Button>(control).Get())
            button->VirtualOnPointerClicked(pointer);
        if (auto* toggle = QE::As<QE::Toggle>(control).Get())
            toggle->VirtualOnPointerClicked(pointer);
        if (auto* dropdown = QE::As<QE::Dropdown>(control).Get())
            dropdown->VirtualOnPointerClicked(pointer);
        break;
    case 3:
    {
        if (auto* button = QE::As<QE::Button>(control).Get())
            button->VirtualOnSubmitted(pointer);
        if (auto* toggle = QE::As<QE::Toggle>(control).Get())
            toggle->VirtualOnSubmitted(pointer);
        if (auto* dropdown = QE::As<QE::Dropdown>(control).Get())
        {
            dropdown->VirtualOnSubmitted(pointer);
            dropdown->VirtualOnCancelled(pointer);
        }
        tollan::Ref<QE::MoveEventData> move = QE::New<QE::MoveEventData>(QE::EventSystem::get_activeSystem());
        // Covers the codes 0 to 4 with one event object that is reused, so only the direction
        // differs between the calls.
        for (int direction = 0; direction < 5; ++direction)
        {
            move->direction = static_cast<QE::NavigationDirection>(direction);
            control->VirtualOnMoved(move);
        }
        break;
    }
    // Disabling comes last because a control that can't interact may ignore input, which would
    // leave the earlier stages with nothing to test.
    default:
        control->VirtualOnPointerExited(pointer);
        control->set_canInteract(false);
        break;
    }
}

} // namespace

int ClassCount() { return kClasses; }

void Start()
{
    static bool started = false;
    if (started)
        return;
    // Set before the work begins, so a later call returns at once and the runtime is never started
    // twice.
    started = true;
    StartGameFuzzRuntime();
    // The scaler measures the screen against its reference.
    if (GetScreenManagerPtr() == nullptr)
    {
        SetScreenManagerFactory(nullptr);
        CreateScreenManager();
        // Applies only when no screen manager existed; one that is already there keeps its own
        // resolution. The fixed size lets the scaler's results depend on the input alone.
        GetScreenManager().SetResolutionImmediate(568, 320, 0, 60);
    }
    // The order must match ClassIndex entry by entry, because the loop below prepares script i
    // from class i. A swapped pair would compile and then read one class's fields into an object
    // of another; a missing entry would leave a null at the end.
    const ScriptingClassPtr classes[kClasses] = {
        QE::Image::ManagedClass(),          QE::Mask::ManagedClass(),
        QE::LayoutElement::ManagedClass(),  QE::RawImage::ManagedClass(),
        QE::Shadow::ManagedClass(),         QE::Outline::ManagedClass(),
        QE::HorizontalLayoutGroup::ManagedClass(), QE::VerticalLayoutGroup::ManagedClass(),
        QE::GridLayoutGroup::ManagedClass(), QE::ContentSizeFitter::ManagedClass(),
        QE::AspectRatioFitter::ManagedClass(), QE::Slider::ManagedClass(),
        QE::Scrollbar::ManagedClass(),      QE::Button::ManagedClass(),
        QE::Toggle::ManagedClass(),         QE::ToggleGroup::ManagedClass(),
        QE::CanvasScaler::ManagedClass(),   QE::GraphicRaycaster::ManagedClass(),
        QE::Selectable::ManagedClass(),     QE::InputField::ManagedClass(),
        QE::ScrollRect::ManagedClass(),     QE::Dropdown::ManagedClass()};
    for (int i = 0; i < kClasses; ++i)
        PrepareStoredFieldsScript(gScripts[i], classes[i]);
}

void Run(uint8_t selector, const uint8_t* bytes, size_t size)
{
    const int classIndex = ClassIndexOf(selector);
    // Built anew for each input, so nothing read earlier remains in its objects. It stands outside
    // the try block and is torn down on return, also after a script's exception.
    Scene scene(classIndex);
    try
    {
        // The component is still asleep here, so waking it below meets the stored values just as
        // it would in a loaded scene.
        ReadStoredFields(gScripts[classIndex], ReadKindOf(selector), scene.read, bytes, size);
        // References to the scene's objects are assigned after the read, which could otherwise
        // replace them. The scroll view below follows the same order.
        if (classIndex == kSlider)
        {
            // The leaf's image is the handle and the rect mask's object the fill.
            tollan::Ref<QE::RectTransform> handle = scene.images[1]->get_rectTransform();
            auto* slider = ReadAs<QE::Slider>(scene.read);
            slider->set_handle(handle);
            slider->set_fill(QE::As<QE::RectTransform>(handle->get_parent().Get()));
        }
        if (classIndex == kScrollRect)
        {
            // The rect mask's object is the content, the read node the view, and the leaf's image a vertical
            // bar.
            auto* scroll = ReadAs<QE::ScrollRect>(scene.read);
            tollan::Ref<QE::RectTransform> leaf = scene.images[1]->get_rectTransform();
            scroll->set_contentRect(QE::As<QE::RectTransform>(leaf->get_parent().Get()));
            scroll->set_viewArea(scene.images[0]->get_rectTransform());
            auto* bar = AddManagedComponent<QE::Scrollbar>(leaf->get_gameObject().Get());
            bar->set_handle(leaf);
            // Written to the field directly, so the bar takes its direction without the setter's
            // side effects while it is still asleep.
            bar->m_Direction = QE::ScrollbarDirection::IncreasesUp;
            scroll->set_verticalBar(bar);
        }
        // In most cases the canvas is already active and this line wakes the node and all below
        // it. For the scaler and the raycaster the canvas is still off, so the next line wakes
        // canvas and node together.
        scene.node->SetActive(true);
        scene.root->SetActive(true);
        for (int update = 0; update < kUpdates; ++update)
        {
            // Even updates mark the node's image and odd ones the leaf's, so layout is rebuilt
            // from both the top and the bottom of the tree.
            QE::LayoutRebuilder::MarkLayoutForRebuild(scene.images[update % 2]->get_rectTransform());
            // Replaces the colour that was read when the image is the class under test, beginning
            // with update 0. At update 2 the node's image turns half transparent and at update 4
            // opaque again.
            scene.images[update % 2]->set_color(QE::Color{1, 1, 1, update == 2 ? 0.5f : 1.0f});
            // Carries out the rebuild marked above before the control is driven, so the pointer
            // meets an up-to-date layout.
            QE::CanvasUpdateRegistry::get_instance()->PerformUpdate();
            scene.images[0]->IsRaycastLocationValid(QE::Vector2{float(update), 3}, nullptr);
            DriveControl(classIndex, scene.read, update);
            RunRead(classIndex, scene.read, update);
        }
    }
    catch (const tollan::ManagedException&)
    {
        // A script's failure, as the player logs it.
    }
}

std::vector<uint8_t> SeedFields(uint8_t selector)
{
    const int classIndex = ClassIndexOf(selector);
    Scene scene(classIndex);
    std::vector<uint8_t> bytes;
    try
    {
        // The scene is never activated here, so the fields are written as set, without changes the
        // component might make on waking.
        SetValues(classIndex, ReadKindOf(selector), scene.read);
        if ((selector & kHostileSeed) != 0)
            SetHostileValues(classIndex, ReadKindOf(selector), scene.read);
        // Written with the same script and read kind that Run derives from this selector, so the
        // bytes only make sense together with it.
        bytes = WriteStoredFields(gScripts[classIndex], ReadKindOf(selector), scene.read);
    }
    catch (const tollan::ManagedException&)
    {
        // A failed write gives an empty vector instead of a partial record, which tells the caller
        // that there is no seed for this selector.
        bytes.clear();
    }
    return bytes;
}
} // namespace UIFieldsFuzz
