// Reading a GUI skin's stored fields for the fuzz target and its seed generator.
#include "fuzz/GUISkinFuzzInput.h"

#include <limits>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/String.h"
#include "Runtime/IMGUI/Module/IMGUIModuleRegistration.h"
#include "ScriptingAPI/Core/GenericWrappers.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Strings.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "fuzz/GameFuzzRuntime.h"
#include "fuzz/StoredFieldsIO.h"

// A skin makes no keyboard, notification or attached-body call.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace GUISkinFuzz
{
namespace
{
namespace QE = QuarnEngine;
/// The custom styles of the hostile skin (two named alike, one after a slot, a null one) and the ordinary one.
constexpr int32_t kHostileCustomStyles = 4;
constexpr int32_t kOrdinaryCustomStyles = 2;
using QuarnEngine::operator""_ms;

// Start fills this once, and both Run and SeedFields read it, so Start has to be called before
// either of them.
StoredFieldsScript gScript;

int ReadKindOf(uint8_t selector)
{
    // The modulo drops the high bits: with four reads, 0x82 (130) gives 2, the same read as
    // selector 2, so the hostile bit never changes how bytes are read.
    return selector % kStoredFieldReads;
}

/// The twenty slots' names, in another letter case than the skin gives them.
constexpr const char* kSlotNames[] = {
    "BOX", "Button", "TOGGLE", "Label", "TextField", "TEXTAREA", "Window", "HorizontalSlider",
    "HorizontalSliderThumb", "VerticalSlider", "VerticalSliderThumb", "HorizontalScrollbar",
    "HorizontalScrollbarThumb", "HorizontalScrollbarLeftButton", "HorizontalScrollbarRightButton",
    "VerticalScrollbar", "VerticalScrollbarThumb", "VerticalScrollbarUpButton", "VerticalScrollbarDownButton",
    "ScrollView"};

/// What a script does with a skin it loaded.
void UseSkin(QE::GUISkin* skin)
{
    // Enabling builds the style table, so it comes before the lookups by name below.
    skin->OnEnable();
    skin->Activate();
    tollan::Ref<QE::GUIContent> caption = QE::GUIContent::TempText("Caption \xD8\x3D"_ms);
    const auto measure = [&](tollan::Ref<QE::GUIStyle> style) {
        // A null can arrive here from the custom array, whose elements are passed on unchecked.
        if (style == nullptr)
            return;
        style->CalcSize(caption);
        style->CalcHeight(caption, 40.0f);
        float low = 0.0f, high = 0.0f;
        style->CalcMinMaxWidth(caption, &low, &high);
        style->GetCursorPixelPosition(QE::Rect{0, 0, 100, 20}, caption, 3);
        style->GetCursorStringIndex(QE::Rect{0, 0, 100, 20}, caption, QE::Vector2{12, 8});
    };
    for (const char* name : kSlotNames)
        measure(skin->LookUpStyle(tollan::NewString(name)));
    // The ordinary seed has a style of exactly this name. The hostile seed has "Custom" and
    // "CUSTOM" instead, so two entries there differ from it only in case.
    measure(skin->LookUpStyle("custom"_ms));
    measure(skin->StyleOrError("missing"_ms));
    if (tollan::Ref<QE::GUISettings> settings = skin->get_skinSettings())
    {
        // The results are dropped; the getters are called only to run them on whatever the read
        // left in the settings.
        settings->get_caretBlinkPeriod();
        settings->get_caretColour();
        settings->get_highlightColour();
    }
    if (tollan::ArrayRef<QE::GUIStyle*> custom = skin->get_customStyles())
        for (const tollan::Ref<QE::GUIStyle>& style : custom)
            measure(style);
}

tollan::Ref<QE::GUIStyle> NamedStyle(const char* name)
{
    tollan::Ref<QE::GUIStyle> style = QE::New<QE::GUIStyle>();
    style->set_name(tollan::NewString(name));
    return style;
}

// Runs after SeedFields has set its ordinary values and overwrites some of them: the button's font
// size goes from 14 to -1 and the custom array is replaced, while the label's word wrap stays on.
void SetHostileValues(QE::GUISkin* skin)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    tollan::Ref<QE::GUIStyle> button = skin->get_buttonStyle();
    button->set_fontSize(-1);
    button->set_fixedWidth(kNaN);
    button->set_fixedHeight(kInfinity);
    button->set_alignment(QE::TextAnchor(99));
    button->set_imagePosition(QE::ImagePosition(-7));
    // 2147483648 is one more than the largest int32, while -2147483648 is the smallest and still
    // fits.
    button->set_contentOffset(QE::Vector2{2147483648.0f, -2147483648.0f});
    tollan::Ref<QE::GUIStyle> label = skin->get_labelStyle();
    label->set_fontSize(2147483647);
    // The two insets add up to -1, though each alone sits at an end of the int range.
    label->get_contentInset()->set_left(-2147483647 - 1);
    label->get_contentInset()->set_right(2147483647);
    // Two custom styles named alike in two cases, one named after a slot, and a null one.
    tollan::ArrayRef<QE::GUIStyle*> custom = tollan::ArrayRef<QE::GUIStyle*>::New(kHostileCustomStyles);
    custom[0] = NamedStyle("Custom").Get();
    custom[1] = NamedStyle("CUSTOM").Get();
    // Element 3 is left unassigned after this, which makes it the null style.
    custom[2] = NamedStyle("button").Get();
    skin->set_customStyles(custom);
    tollan::Ref<QE::GUISettings> settings = skin->get_skinSettings();
    settings->m_CursorFlashSpeed = kNaN;
    settings->m_CursorColor = QE::Color{kNaN, kInfinity, -1.0f, kNaN};
}
} // namespace

void Start()
{
    // The fuzz target calls Start for every input, so later calls must return at once.
    static bool started = false;
    if (started)
        return;
    started = true;
    StartGameFuzzRuntime();
    CreateIMGUIModule();
    PrepareStoredFieldsScript(gScript, QE::GUISkin::ManagedClass());
}

void Run(uint8_t selector, const uint8_t* bytes, size_t size)
{
    QE::GUISkin* skin = QE::CreateInstanceGeneric<QE::GUISkin>();
    if (skin == nullptr)
        return;
    try
    {
        // An exception in the read skips UseSkin, but the cleanup after the catch still runs.
        ReadStoredFields(gScript, ReadKindOf(selector), skin, bytes, size);
        UseSkin(skin);
    }
    catch (const tollan::ManagedException&)
    {
        // A script's failure, as the player logs it.
    }
    // UseSkin may have made this skin the active one, so it is replaced before being destroyed.
    QE::GUI::ApplySkin(nullptr);
    QE::Object::DestroyImmediateNow(skin);
}

std::vector<uint8_t> SeedFields(uint8_t selector)
{
    QE::GUISkin* skin = QE::CreateInstanceGeneric<QE::GUISkin>();
    if (skin == nullptr)
        return {};
    std::vector<uint8_t> bytes;
    try
    {
        skin->OnEnable();
        tollan::ArrayRef<QE::GUIStyle*> custom = tollan::ArrayRef<QE::GUIStyle*>::New(kOrdinaryCustomStyles);
        // The seed generator finds the stored array count by searching for the count 2, the length
        // 6 and the letter c, so this name must stay first and the array must keep two elements.
        custom[0] = NamedStyle("custom").Get();
        custom[1] = NamedStyle("second").Get();
        skin->set_customStyles(custom);
        skin->get_buttonStyle()->set_fontSize(14);
        skin->get_labelStyle()->set_wordWrap(true);
        if ((selector & kHostileSeed) != 0)
            SetHostileValues(skin);
        bytes = WriteStoredFields(gScript, ReadKindOf(selector), skin);
    }
    catch (const tollan::ManagedException&)
    {
        // An empty result is the failure signal: the seed generator stops with an error on it.
        bytes.clear();
    }
    // This function never activates the skin, so unlike Run it does not reset the active one
    // first.
    QE::Object::DestroyImmediateNow(skin);
    return bytes;
}
} // namespace GUISkinFuzz
