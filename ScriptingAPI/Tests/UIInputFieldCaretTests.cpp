// The input field's caret and selection drawing: the blink on unscaled time (on for the first half of each
// period, paused game or not, steady at rate 0), the caret quad at the anchor with the field's thickness and
// tint, one selection quad per selected line (clipped to the text's right edge), nothing without focus, and
// the hidden child object behind the text that carries the mesh only while the field hides the native input.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptingAPI/Tests/UIInputFieldFixture.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
/// One quad of the builder: its lower left and upper right corners and its first vertex's colour.
struct Quad
{
    float x0, y0, x1, y1;
    QE::Color32 colour;
};

/// The vertices of a mesh.
int32_t VertexCount(QE::Mesh* mesh)
{
    tollan::Array* vertices = mesh->get_vertices().Get();
    return vertices != nullptr ? static_cast<int32_t>(tollan::GetArrayLength(vertices)) : 0;
}

class UIInputFieldCarets : public InputFieldFixture
{
protected:
    /// A frame whose unscaled clock goes on with the frame clock.
    void RunTimedFrame()
    {
        m_Time->SetRealtimeThisFrame(0.02 * (m_Frame + 1));
        RunFrame();
    }
    UIToolkitScripts::TypingField* Laid(const char* text, QE::LineMode mode)
    {
        UIToolkitScripts::TypingField* field = Make(text);
        field->set_lineMode(mode);
        field->get_textView()->get_rectTransform()->set_sizeDelta(QE::Vector2{200.0f, 100.0f});
        Focus(field);
        return field;
    }
    /// Lays the label's visible text out in its own generator, as its mesh would.
    static void LayOutLabel(QE::InputField* field)
    {
        QE::Text* label = field->get_textView().Get();
        QE::Rect r = label->get_rectTransform()->get_rect();
        label->get_cachedTextGenerator()->Populate(label->Virtualget_text(),
                                                   label->BuildGeneratorSettings(QE::Vector2{r.width, r.height}));
    }
    /// The quads the field's caret or selection adds to an empty builder, with no offset.
    static std::vector<Quad> Quads(QE::InputField* field)
    {
        tollan::Ref<QE::VertexHelper> builder = QE::New<QE::VertexHelper>();
        if (field->get_anchorPos() == field->get_focusPos())
            field->EmitCaretQuad(builder, QE::Vector2{0.0f, 0.0f});
        else
            field->EmitSelectionQuads(builder, QE::Vector2{0.0f, 0.0f});
        std::vector<Quad> quads;
        EXPECT_EQ(builder->get_currentVertCount() % 4, 0);
        EXPECT_EQ(builder->get_currentIndexCount(), builder->get_currentVertCount() / 4 * 6);
        for (int32_t first = 0; first + 3 < builder->get_currentVertCount(); first += 4)
        {
            QE::UIVertex lower{}, upper{};
            builder->PopulateUIVertex(&lower, first);
            builder->PopulateUIVertex(&upper, first + 2);
            quads.push_back({lower.position.x, lower.position.y, upper.position.x, upper.position.y, lower.color});
        }
        builder->Dispose();
        return quads;
    }
    static QE::UICharInfo CharOf(QE::InputField* field, int32_t i)
    {
        return field->get_textView()->get_cachedTextGenerator()->get_characters()->GetItem(i);
    }
    static QE::UILineInfo LineOf(QE::InputField* field, int32_t i)
    {
        return field->get_textView()->get_cachedTextGenerator()->get_lines()->GetItem(i);
    }
};

TEST_F(UIInputFieldCarets, TheCaretIsOnForHalfOfEachPeriodOfUnscaledTimeAlsoWhilePaused)
{
    struct Row
    {
        const char* what;
        float rate;
        float timeScale;
        int visibleMin, visibleMax; // frames of 0.02 s out of 118 (two periods at 0.85)
    };
    const Row rows[] = {
        {"0.85 blinks a second", 0.85f, 1.0f, 57, 61},
        {"the same while paused", 0.85f, 0.0f, 57, 61},
        {"a steady caret", 0.0f, 1.0f, 118, 118},
    };
    for (const Row& row : rows)
    {
        m_Time->SetTimeScale(row.timeScale);
        UIToolkitScripts::TypingField* field = Make("abc");
        field->set_blinkRate(row.rate);
        Focus(field);
        EXPECT_TRUE(field->get_caretShown()) << row.what;
        int visible = 0;
        bool flippedBack = false;
        bool seenOff = false;
        for (int frame = 0; frame < 118; ++frame)
        {
            RunTimedFrame();
            visible += field->get_caretShown() ? 1 : 0;
            seenOff = seenOff || !field->get_caretShown();
            flippedBack = flippedBack || (seenOff && field->get_caretShown());
        }
        EXPECT_GE(visible, row.visibleMin) << row.what;
        EXPECT_LE(visible, row.visibleMax) << row.what;
        if (row.rate > 0.0f)
        {
            EXPECT_TRUE(flippedBack) << "on again in the second period: " << row.what;
        }
        field->EndEditing();
        RunTimedFrame();
        EXPECT_EQ(field->m_BlinkRoutine.Get(), nullptr) << "the routine ends with the focus: " << row.what;
    }
    m_Time->SetTimeScale(1.0f);

    // A refresh restarts the cycle with the caret on.
    UIToolkitScripts::TypingField* field = Make("abc");
    Focus(field);
    for (int frame = 0; frame < 40 && field->get_caretShown(); ++frame)
        RunTimedFrame();
    ASSERT_FALSE(field->get_caretShown());
    field->RefreshLabel();
    EXPECT_TRUE(field->get_caretShown());
}

TEST_F(UIInputFieldCarets, TheCaretStandsAtTheAnchorWithTheFieldsThicknessAndTint)
{
    UIToolkitScripts::TypingField* field = Laid("abc\ndef", QE::LineMode::MultiLineBreaks);
    field->set_caretThickness(3);
    field->set_effectiveCaretColour(QE::Color{1.0f, 0.5f, 0.0f, 2.0f});
    field->set_useCaretTint(true);
    field->set_caretIndex(5);
    field->RefreshLabel();
    LayOutLabel(field);
    std::vector<Quad> quads = Quads(field);
    ASSERT_EQ(quads.size(), 1u);
    const QE::UICharInfo e = CharOf(field, 5);
    const QE::UILineInfo second = LineOf(field, 1);
    EXPECT_FLOAT_EQ(quads[0].x0, e.cursorPos.x);
    EXPECT_FLOAT_EQ(quads[0].x1 - quads[0].x0, 3.0f);
    EXPECT_FLOAT_EQ(quads[0].y1, second.topY);
    EXPECT_FLOAT_EQ(quads[0].y1 - quads[0].y0, static_cast<float>(second.height));
    EXPECT_EQ(quads[0].colour.r, 255);
    EXPECT_EQ(quads[0].colour.g, 127);
    EXPECT_EQ(quads[0].colour.b, 0);
    EXPECT_EQ(quads[0].colour.a, 255) << "clamped to 1";

    // In the off half nothing is drawn; without focus the mesh is empty.
    field->m_CaretShown = false;
    EXPECT_TRUE(Quads(field).empty());
    field->m_CaretShown = true;
    field->EndEditing();
    tollan::Ref<QE::Mesh> mesh = field->get_textMesh();
    field->FillCaretMesh(mesh);
    EXPECT_EQ(VertexCount(mesh.Get()), 0);
}

TEST_F(UIInputFieldCarets, ASelectionOverThreeLinesIsOneQuadPerLineClippedToTheText)
{
    UIToolkitScripts::TypingField* field = Laid("abc\ndef\nghi", QE::LineMode::MultiLineBreaks);
    field->set_selectionAnchor(1);
    field->set_selectionFocus(9);
    field->RefreshLabel();
    LayOutLabel(field);
    std::vector<Quad> quads = Quads(field);
    ASSERT_EQ(quads.size(), 3u);
    struct Expected
    {
        int32_t first, last, line;
    };
    const Expected spans[] = {{1, 3, 0}, {4, 7, 1}, {8, 8, 2}};
    for (std::size_t i = 0; i < 3; ++i)
    {
        const QE::UICharInfo first = CharOf(field, spans[i].first);
        const QE::UICharInfo last = CharOf(field, spans[i].last);
        const QE::UILineInfo line = LineOf(field, spans[i].line);
        EXPECT_FLOAT_EQ(quads[i].x0, first.cursorPos.x) << i;
        EXPECT_FLOAT_EQ(quads[i].x1, last.cursorPos.x + last.charWidth) << i;
        EXPECT_FLOAT_EQ(quads[i].y1, line.topY) << i;
        EXPECT_FLOAT_EQ(quads[i].y0, line.topY - static_cast<float>(line.height)) << i;
        EXPECT_EQ(quads[i].colour.b, 255) << "the highlight tint";
    }

    // A selection ending at a character outside the text's rectangle is drawn to its right edge.
    UIToolkitScripts::TypingField* wide = Make("abcdefghijklmnopqrstuvwxyz");
    QE::Text* label = wide->get_textView().Get();
    label->get_rectTransform()->set_sizeDelta(QE::Vector2{60.0f, 30.0f});
    label->set_horizontalOverflow(QE::HorizontalWrapMode::Overflow);
    Focus(wide);
    wide->m_WindowStart = 0;
    label->Virtualset_text(tollan::NewString("abcdefghijklmnopqrstuvwxyz"));
    LayOutLabel(wide);
    wide->m_AnchorIndex = 0;
    wide->m_FocusIndex = 20;
    quads = Quads(wide);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].x1, 30.0f) << "the rectangle's xMax";
}

TEST_F(UIInputFieldCarets, TheCaretObjectIsMadeOnceBehindTheTextOnlyWhileTheFieldHidesTheNativeInput)
{
    UIToolkitScripts::TypingField* field = Laid("abc", QE::LineMode::OneLine);
    QE::Transform* holder = field->get_transform().Get();
    const int32_t children = holder->get_childCount();
    field->RebuildCaretMesh();
    EXPECT_EQ(field->m_CaretRenderer.Get(), nullptr) << "the keyboard shows the text and its caret itself";
    EXPECT_EQ(holder->get_childCount(), children);

    field->set_hidesNativeInput(true);
    field->get_textView()->get_rectTransform()->set_anchoredPosition(QE::Vector2{7.0f, -3.0f});
    // Made in the canvas update's late pre-render phase, which a redraw request queues the field for.
    field->RequestCaretRedraw();
    QE::CanvasUpdateRegistry::get_instance()->PerformUpdate();
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    ASSERT_NE(field->m_CaretRenderer.Get(), nullptr);
    ASSERT_EQ(holder->get_childCount(), children + 1);
    QE::Transform* caret = holder->GetChild(0).Get();
    EXPECT_EQ(TextOf(caret->get_gameObject()->get_name()), "Field Input Caret") << "the first child, drawn first";
    EXPECT_EQ(static_cast<int32_t>(caret->get_gameObject()->get_hideFlags()), 52);
    auto element = QE::As<QE::LayoutElement>(
        caret->get_gameObject()->GetComponent(QE::TypeOf<QE::LayoutElement>()));
    ASSERT_NE(element.Get(), nullptr);
    EXPECT_TRUE(element->Virtualget_ignoreLayout());
    QE::RectTransform* caretRect = field->m_CaretRect.Get();
    EXPECT_EQ(caretRect->get_anchoredPosition().x, 7.0f) << "placed as the text is";
    EXPECT_EQ(caretRect->get_sizeDelta().x, field->get_textView()->get_rectTransform()->get_sizeDelta().x);

    LayOutLabel(field);
    field->RebuildCaretMesh();
    EXPECT_EQ(holder->get_childCount(), children + 1) << "made once";
    EXPECT_EQ(VertexCount(field->get_textMesh().Get()), 4) << "the caret";

    // Rebuilds come from the queue's late pre-render phase only.
    field->EndEditing();
    field->Rebuild(QE::CanvasUpdate::PreRender);
    EXPECT_EQ(VertexCount(field->get_textMesh().Get()), 4);
    field->Rebuild(QE::CanvasUpdate::LatePreRender);
    EXPECT_EQ(VertexCount(field->get_textMesh().Get()), 0);
}
} // namespace
