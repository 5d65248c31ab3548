// The UI input field's two per-frame costs. The keyboard synchronisation: one user edit a frame (the
// on-screen keyboard's whole text replaced through the shell's keyboard, the last character changed) read by
// the field's late update through the decimal and the mail filter, at 10,000 and 100,000 characters, with the
// field's label detached so that only the synchronisation is measured; beside a bare C++ loop applying the
// same filter rules to the same characters into a native string (items are characters). The label refresh:
// a focused one-line field of 2,000 characters refreshed after each of 100 caret moves, beside the native text
// generator laying the same text out with the same settings every time (items are refreshes and layouts).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Shell/Keyboard.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Text/Generator/NativeTextGenerator.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/UI/InputField/CharFilters.h"
#include "bench/UIBenchFont.h"
#include "bench/UIBenchScene.h"

// The fields use the engine's own keyboard; they make no notification or attached-body call.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace
{
namespace QE = QuarnEngine;

constexpr int kFontSize = 16;
constexpr int kLabelLength = 2000;
constexpr int kCaretMoves = 100;

[[noreturn]] void Fail(const char* what)
{
    FailUIBench("InputFieldBench", what);
}

tollan::Object* TypeOf(tollan::Class* klass)
{
    return tollan::GetTypeObject(tollan::GetClassType(klass));
}

struct Fixture
{
    TextRendering::Font* font = nullptr;
    Quarn::GameObject* canvas = nullptr;
};

Fixture& GetFixture()
{
    static Fixture* s_Fixture = [] {
        auto* f = new Fixture;
        RenderSurfaceHandle target;
        StartUIBenchRuntime("InputFieldBench", 256, target);
        Texture2D* glyphs = nullptr;
        f->font = MakeUIBenchFont("InputFieldBench", kFontSize, glyphs);
        f->canvas = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
        return f;
    }();
    return *s_Fixture;
}

/// A focused field under the canvas with a 200 × 30 label in the test font, its keyboard open.
QE::InputField* MakeField(Fixture& f, const char* text, QE::CharFilter filter)
{
    QE::Transform* root = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(f.canvas))->get_transform().Get();
    Quarn::GameObject* go = CreateGameObjectWithComponents("Field", "RectTransform", nullptr);
    auto* managed = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(go));
    managed->get_transform()->SetParent(root, false);
    Quarn::GameObject* labelObject = CreateGameObjectWithComponents("Label", "RectTransform", "CanvasRenderer", nullptr);
    auto* labelManaged = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(labelObject));
    auto* labelRect = QE::As<QE::RectTransform>(labelManaged->get_transform().Get()).Get();
    labelRect->SetParent(managed->get_transform(), false);
    labelRect->set_sizeDelta(QE::Vector2{200, 30});
    auto* label = static_cast<QE::Text*>(static_cast<void*>(labelManaged->AddComponent(TypeOf(QE::Text::ManagedClass())).Get()));
    label->set_font(static_cast<QE::Font*>(static_cast<void*>(GetOrCreateScriptingWrapper(f.font))));
    label->set_horizontalOverflow(QE::HorizontalWrapMode::Overflow);
    auto* field =
        static_cast<QE::InputField*>(static_cast<void*>(managed->AddComponent(TypeOf(QE::InputField::ManagedClass())).Get()));
    field->set_textView(label);
    field->m_Content = tollan::NewString(text);
    field->set_charFilter(filter);
    // A steady caret: the program runs no coroutines.
    field->set_blinkRate(0.0f);
    field->RequestFocus();
    field->LateUpdate();
    if (!field->get_hasFocus() || field->get_touchKeyboard().Get() == nullptr)
        Fail("the field did not begin editing with its keyboard");
    QuarnKeyboardShow();
    return field;
}

/// A text the filter mostly keeps: digits with a point now and then, or an address's letters, '@', dots.
std::string TypedText(QE::CharFilter filter, int length)
{
    std::string text(size_t(length), '7');
    for (int i = 0; i < length; ++i)
    {
        if (filter == QE::CharFilter::DecimalFilter)
            text[size_t(i)] = i % 100 == 99 ? '.' : char('0' + i % 10);
        else
            text[size_t(i)] = i == length / 2 ? '@' : i % 50 == 49 ? '.' : char('a' + i % 26);
    }
    return text;
}

void BM_KeyboardSyncThroughTheFilter(benchmark::State& state)
{
    Fixture& f = GetFixture();
    const auto filter = static_cast<QE::CharFilter>(state.range(1));
    const int length = int(state.range(0));
    QE::InputField* field = MakeField(f, "", filter);
    // Only the synchronisation: the label's layout of the whole text is the refresh's cost, measured below.
    field->m_TextView = nullptr;
    std::string typed = TypedText(filter, length);
    int frame = 0;
    for (auto _ : state)
    {
        typed.back() = char('0' + frame++ % 10);
        QuarnKeyboardUserEdit(typed);
        field->LateUpdate();
    }
    if (tollan::GetStringLength(field->get_content()) < length / 2)
        Fail("the filter rejected the typed text");
    state.SetItemsProcessed(state.iterations() * length);
    field->EndEditing();
}

void BM_FilterRulesBare(benchmark::State& state)
{
    const auto filter = static_cast<QE::CharFilter>(state.range(1));
    const int length = int(state.range(0));
    std::string typed = TypedText(filter, length);
    std::u16string content;
    int frame = 0;
    for (auto _ : state)
    {
        typed.back() = char('0' + frame++ % 10);
        content.clear();
        QE::input_filters::FilterMemory memory;
        for (char c : typed)
        {
            const auto at = int32_t(content.size());
            const char16_t kept = QE::input_filters::Filter(
                int32_t(filter), QE::input_filters::SiteOf(content.data(), at, at, true), memory, char16_t(c));
            if (kept != 0)
            {
                content.push_back(kept);
                QE::input_filters::Remember(memory, kept);
            }
        }
        benchmark::DoNotOptimize(content.data());
    }
    state.SetItemsProcessed(state.iterations() * length);
}

void BM_RefreshLabelAfterCaretMoves(benchmark::State& state)
{
    Fixture& f = GetFixture();
    const std::string text(size_t(kLabelLength), 'm');
    QE::InputField* field = MakeField(f, text.c_str(), QE::CharFilter::NoFilter);
    // The keyboard stays out of the refresh: the label shows the field's own text.
    field->m_TouchKeyboard = nullptr;
    bool left = true;
    for (auto _ : state)
    {
        for (int move = 0; move < kCaretMoves; ++move)
        {
            if (left)
                field->StepLeft(false, false);
            else
                field->StepRight(false, false);
            field->RefreshLabel();
        }
        left = !left;
    }
    state.SetItemsProcessed(state.iterations() * kCaretMoves);
}

void BM_GeneratorLayoutBare(benchmark::State& state)
{
    Fixture& f = GetFixture();
    TextRenderingPrivate::NativeTextGenerator generator;
    TextRenderingPrivate::TextGeneratorSettings settings;
    settings.font = f.font;
    settings.fontSize = kFontSize;
    settings.scaleFactor = 1.0f;
    settings.lineSpacing = 1.0f;
    settings.horizontalOverflow = 1;
    settings.extents = Vector2f{200.0f, 30.0f};
    settings.pivot = Vector2f{0.5f, 0.5f};
    settings.generateOutOfBounds = true;
    const std::string text(size_t(kLabelLength), 'm');
    settings.text = text.c_str();
    settings.textLength = text.size();
    for (auto _ : state)
        for (int move = 0; move < kCaretMoves; ++move)
            benchmark::DoNotOptimize(generator.Populate(settings));
    state.SetItemsProcessed(state.iterations() * kCaretMoves);
}
} // namespace

BENCHMARK(BM_KeyboardSyncThroughTheFilter)
    ->Args({10000, int64_t(QE::CharFilter::DecimalFilter)})
    ->Args({100000, int64_t(QE::CharFilter::DecimalFilter)})
    ->Args({10000, int64_t(QE::CharFilter::MailFilter)})
    ->Args({100000, int64_t(QE::CharFilter::MailFilter)})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterRulesBare)
    ->Args({10000, int64_t(QE::CharFilter::DecimalFilter)})
    ->Args({100000, int64_t(QE::CharFilter::DecimalFilter)})
    ->Args({10000, int64_t(QE::CharFilter::MailFilter)})
    ->Args({100000, int64_t(QE::CharFilter::MailFilter)})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshLabelAfterCaretMoves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeneratorLayoutBare)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
