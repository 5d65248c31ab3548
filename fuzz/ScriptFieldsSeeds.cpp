// Seed-corpus generator of the script-field fuzz target: the streamed writer's output for a behaviour with
// typical fields and one with every value kind, filled with a few values, for each read kind (byte-swapped
// to big-endian where the read takes it), whole and cut at every fourth byte.
#include <cstdio>
#include <cstdint>
#include <limits>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/String.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/Scripting/Fields/ScriptCommandRunner.h"
#include "Runtime/Scripting/Fields/Tests/FieldTestsClasses.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "fuzz/ScriptFieldsFuzzInput.h"
#include "fuzz/SelectorSeeds.h"

namespace
{
ScriptingObjectPtr MakeHero()
{
    auto* hero = static_cast<FieldsTests::Hero*>(NewScriptingObject(FieldsTests::Hero::ManagedClass()));
    hero->health = 42;
    hero->alive = true;
    hero->title = tollan::NewString("hero");
    hero->position = {1.0f, 2.0f, 3.0f};
    constexpr int32_t kWeights = 3;
    hero->weights = tollan::ArrayRef<float>::New(kWeights);
    hero->weights[0] = 0.5f;
    hero->weights[1] = 1.0f;
    hero->weights[2] = 2.0f;
    hero->inner = static_cast<FieldsTests::Inner*>(NewScriptingObject(FieldsTests::Inner::ManagedClass()));
    hero->inner->count = 3;
    hero->inner->label = tollan::NewString("inner");
    return hero;
}

ScriptingObjectPtr MakeEveryKind()
{
    auto* every = static_cast<FieldsTests::EveryKind*>(NewScriptingObject(FieldsTests::EveryKind::ManagedClass()));
    every->i32 = -7;
    every->u64 = 1234567890123ull;
    every->f64 = 0.25;
    every->text = tollan::NewString("every");
    every->flag = true;
    constexpr int32_t kInts = 3;
    every->ints = tollan::ArrayRef<int32_t>::New(kInts);
    for (int i = 0; i < 3; ++i)
        every->ints[i] = 10 * (i + 1);
    constexpr int32_t kTexts = 2;
    every->texts = tollan::ArrayRef<tollan::String*>::New(kTexts);
    every->texts[0] = tollan::NewString("one");
    every->texts[1] = tollan::NewString("two");
    // A style a reader must take as it is: a name of broken UTF-8, sizes and offsets that are not numbers,
    // edges at the ends of their range, and font and background references to nothing.
    ScriptingObjectPtr styleObject = NewConstructedScriptingObject(ScriptingTests::GUIStyle::ManagedClass());
    auto* style = static_cast<ScriptingTests::GUIStyle*>(styleObject);
    if (auto* record = static_cast<::GUIStyle*>(style != nullptr ? style->m_Ptr : nullptr))
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float infinity = std::numeric_limits<float>::infinity();
        const char brokenName[] = "box\xff\xc3(\xed\xa0\x80";
        record->m_Name.assign(brokenName, sizeof(brokenName) - 1);
        record->m_FixedWidth = nan;
        record->m_FixedHeight = -infinity;
        record->m_ContentOffset = Vector2f{nan, infinity};
        record->m_Font = 987654;
        record->m_Hover.m_Background = 987655;
        record->m_Hover.m_TextColor = ColorRGBA{nan, 0.0f, infinity, -1.0f};
        record->m_Border = RectOffset{INT32_MIN, INT32_MAX, -1, 0};
        record->m_FontSize = INT32_MIN;
        record->m_Alignment = 99;
    }
    every->style = style;
    return every;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    ScriptFieldsFuzz::Start();
    for (uint8_t selector = 0; selector < 8; ++selector)
    {
        const ScriptingObjectPtr instance = (selector & 1) == 0 ? MakeHero() : MakeEveryKind();
        const std::vector<uint8_t> bytes = ScriptFieldsFuzz::WriteFields(selector, instance);
        if (bytes.empty())
        {
            std::fprintf(stderr, "the fields of seed %d could not be written\n", int(selector));
            return 1;
        }
        const bool written = WriteSelectorSeeds(argv[1], selector, bytes, [selector](const uint8_t* data, size_t size) {
            ScriptFieldsFuzz::ReadFields(selector, data, size);
        });
        if (!written)
            return 1;
    }
    return 0;
}
