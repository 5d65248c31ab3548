// The input field's caret and selection drawing: the blink on unscaled time (on in the first half of each
// period), the hidden child object behind the text that carries the mesh, and the caret quad or one quad per
// selected line, laid out from the text element's own layout of the visible window.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Core/ColorBytes.h"
#include "ScriptingAPI/UI/InputField/TextRecords.h"

namespace QuarnEngine
{
namespace
{
// Not saved, not shown, not unloaded with its scene.
constexpr int32_t kCaretHideFlags = 52;
// The stage of the canvas update in which the caret is built. It comes after the stage in which
// text graphics rebuild, so the caret can read their finished layout.
constexpr int32_t kLatePreRender = 4;
constexpr int32_t kQuadVertices = 4;

using namespace input_text;

float XMaxOf(Text* view)
{
    // The rectangle is in the text's local space, the same space as the caret's x once that is
    // divided by the pixels per unit.
    Rect r = view->get_rectTransform()->get_rect();
    return r.GetXMax();
}

UIVertex TemplateVertex(Color32 colour)
{
    // Starts from a copy of the shared template vertex, so the fields not set here keep usable
    // defaults and the template itself stays unchanged.
    UIVertex v = UIVertex::Statics()->simpleVert;
    v.uv0 = Vector2{0.0f, 0.0f};
    v.color = colour;
    return v;
}

/// The four corners from the lower left anticlockwise, each moved by `offset`.
void AddQuad(VertexHelper* builder, UIVertex v, float x0, float y0, float x1, float y1, Vector2 offset)
{
    // Indices count on from what the builder already holds, so several selected lines can share
    // one mesh: the second quad gets vertices 4 to 7 and the triangles 4, 5, 6 and 6, 7, 4.
    const int32_t first = builder->get_currentVertCount();
    const float corners[kQuadVertices][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const auto& corner : corners)
    {
        v.position = Vector3{corner[0] + offset.x, corner[1] + offset.y, 0.0f};
        builder->AddVertRecord(v);
    }
    builder->AddTriangle(first, first + 1, first + 2);
    builder->AddTriangle(first + 2, first + 3, first);
}
} // namespace

tollan::Ref<Mesh> InputField::get_textMesh()
{
    // The mesh is created on first use and again if the engine object behind the reference has
    // been destroyed. Later rebuilds refill the same mesh.
    if (!Exists(m_CaretMesh.Get()))
    {
        tollan::Object* failure = nullptr;
        auto* mesh = static_cast<Mesh*>(static_cast<void*>(tollan::NewObject(Mesh::ManagedClass(), &failure)));
        if (mesh == nullptr)
            tollan::RaiseException(failure);
        mesh->ConstructEmpty();
        m_CaretMesh = mesh;
    }
    return m_CaretMesh;
}

// Nothing is drawn here. The registry calls Rebuild during the next canvas update, and the mesh is
// filled then.
void InputField::RequestCaretRedraw() { CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this); }

void InputField::Rebuild(CanvasUpdate executing)
{
    if (static_cast<int32_t>(executing) == kLatePreRender)
        RebuildCaretMesh();
}

tollan::Ref<Transform> InputField::GetOwnTransform() { return Component::get_transform(); }
void InputField::LayoutComplete() {}
void InputField::GraphicUpdateComplete() {}
bool InputField::IsDestroyed() { return !Exists(this); }

// Blink

void InputField::ShowCaretNow()
{
    if (!m_HasFocus)
        return;
    // Moving the start of the blink to now puts the caret at the beginning of its lit half, so it
    // does not vanish right after the call. A running BlinkCaret picks this up because it reads
    // m_BlinkStart on every pass.
    m_CaretShown = true;
    m_BlinkStart = Time::get_unscaledTime();
    EnsureBlinking();
}

void InputField::EnsureBlinking()
{
    if (!m_HasFocus)
        return;
    if (m_BlinkRate > 0.0f)
    {
        // The stored handle keeps a second coroutine from starting beside the first; BlinkCaret
        // clears it when it ends. With a rate of zero or less there is no coroutine and the caret
        // stays lit.
        if (m_BlinkRoutine.Get() == nullptr)
            m_BlinkRoutine = StartCoroutineOfEnumerator(BlinkCaret()).Get();
    }
    else
        m_CaretShown = true;
}

tollan::Object* InputField::BlinkCaret()
{
    m_CaretShown = true;
    co_yield nullptr;
    // Focus and rate are read again each frame, so losing focus or setting the rate to 0 ends the
    // loop. The rate test also keeps the division below from dividing by zero.
    while (m_HasFocus && m_BlinkRate > 0.0f)
    {
        const float period = 1.0f / m_BlinkRate;
        // A rate of 2 gives a period of 0.5 seconds: at 0.6 seconds the remainder is 0.1, below
        // 0.25, so the caret is lit; at 0.8 the remainder is 0.3 and it is dark.
        const bool visible = std::fmod(Time::get_unscaledTime() - m_BlinkStart, period) < period * 0.5f;
        if (visible != m_CaretShown)
        {
            m_CaretShown = visible;
            // With a selection the mesh holds highlight quads and no caret, so a change of blink
            // phase needs no redraw.
            if (!get_selectionNonEmpty())
                RequestCaretRedraw();
        }
        co_yield nullptr;
    }
    // The handle is copied before the field is cleared, because the stop call still needs it. The
    // cleared field lets EnsureBlinking start a new coroutine.
    tollan::Ref<Coroutine> running = m_BlinkRoutine;
    m_BlinkRoutine = nullptr;
    if (running.Get() != nullptr)
        StopCoroutineHandle(running);
}

// The mesh

void InputField::RebuildCaretMesh()
{
    if (!get_hidesNativeInput())
        return;
    Text* view = m_TextView.Get();
    // The caret object is made once, and again if its renderer has been destroyed. Without a text
    // element there is no parent to attach it to, so creation waits for a later rebuild.
    if (!Exists(m_CaretRenderer.Get()) && Exists(view))
    {
        GameObject* owner = get_gameObject().Get();
        const std::string name = ToUTF8(owner->get_name()) + " Input Caret";
        auto* caret = static_cast<GameObject*>(static_cast<void*>(tollan::NewObject(GameObject::ManagedClass())));
        if (caret == nullptr)
            return;
        caret->ConstructNamed(NewString(name.c_str()));
        caret->set_hideFlags(static_cast<HideFlags>(kCaretHideFlags));
        caret->AddComponent(TypeOf<RectTransform>());
        Transform* transform = caret->get_transform().Get();
        transform->SetParent(view->get_transform()->get_parent(), true);
        // Siblings are drawn in order, so the first place puts the highlight behind the text.
        transform->SetAsFirstSibling();
        caret->set_layer(owner->get_layer());
        m_CaretRect = As<RectTransform>(transform).Get();
        m_CaretRenderer = As<CanvasRenderer>(caret->AddComponent(TypeOf<CanvasRenderer>())).Get();
        m_CaretRenderer->SetMaterialAndTexture(Graphic::get_defaultGraphicMaterial(), Texture2D::get_whiteTexture());
        // The caret shares its parent with the text. Ignoring layout keeps a layout group on that
        // parent from moving the caret or reserving room for it.
        if (auto element = As<LayoutElement>(caret->AddComponent(TypeOf<LayoutElement>())); element.Get() != nullptr)
            element->Virtualset_ignoreLayout(true);
        MatchCaretRectToText();
    }
    if (!Exists(m_CaretRenderer.Get()))
        return;
    tollan::Ref<Mesh> mesh = get_textMesh();
    FillCaretMesh(mesh);
    m_CaretRenderer->SetMesh(mesh);
}

void InputField::MatchCaretRectToText()
{
    Text* view = m_TextView.Get();
    RectTransform* caret = m_CaretRect.Get();
    if (!Exists(view) || !Exists(caret))
        return;
    RectTransform* text = view->get_rectTransform().Get();
    // The values are compared first so that an unchanged rectangle is not written again; a write
    // marks the transform as changed and can trigger further layout work.
    const bool differs = caret->get_localPosition() != text->get_localPosition() ||
                         caret->get_localRotation() != text->get_localRotation() ||
                         caret->get_localScale() != text->get_localScale() ||
                         caret->get_anchorMin() != text->get_anchorMin() ||
                         caret->get_anchorMax() != text->get_anchorMax() ||
                         caret->get_anchoredPosition() != text->get_anchoredPosition() ||
                         caret->get_sizeDelta() != text->get_sizeDelta() ||
                         caret->get_pivot() != text->get_pivot();
    if (!differs)
        return;
    caret->set_localPosition(text->get_localPosition());
    caret->set_localRotation(text->get_localRotation());
    caret->set_localScale(text->get_localScale());
    caret->set_anchorMin(text->get_anchorMin());
    caret->set_anchorMax(text->get_anchorMax());
    caret->set_anchoredPosition(text->get_anchoredPosition());
    caret->set_sizeDelta(text->get_sizeDelta());
    caret->set_pivot(text->get_pivot());
}

void InputField::FillCaretMesh(tollan::Ref<Mesh> mesh)
{
    tollan::Ref<VertexHelper> builder = New<VertexHelper>();
    // The builder gives its lists back whatever the filling raises.
    struct Release
    {
        VertexHelper* builder;
        ~Release() { builder->Dispose(); }
    } release{builder.Get()};
    // An empty builder still overwrites the mesh, and this is what removes the caret or highlight
    // after focus is lost.
    if (!m_HasFocus)
    {
        builder->FillMesh(mesh);
        return;
    }
    Text* view = m_TextView.Get();
    Rect rect = view->get_rectTransform()->get_rect();
    const Vector2 pivot = Text::AnchorPivot(view->get_alignment());
    // The point of the rectangle that the alignment anchors to: a pivot of 0.5 in a range from
    // -100 to 100 gives 0. How far pixel adjustment moves this point becomes part of the offset.
    const Vector2 reference{rect.GetXMin() + (rect.GetXMax() - rect.GetXMin()) * pivot.x,
                            rect.GetYMin() + (rect.GetYMax() - rect.GetYMin()) * pivot.y};
    const Vector2 rounded = view->PixelAdjustPoint(reference);
    Vector2 offset{rounded.x - reference.x + rect.width * pivot.x, rounded.y - reference.y + rect.height * pivot.y};
    // Takes off the nearest whole number and leaves a shift from -0.5 up to, but not including,
    // 0.5: 50.25 becomes 0.25 and 50.75 becomes -0.25.
    offset.x -= std::floor(0.5f + offset.x);
    offset.y -= std::floor(0.5f + offset.y);
    if (get_anchorPos() == get_focusPos())
        EmitCaretQuad(builder, offset);
    else
        EmitSelectionQuads(builder, offset);
    builder->FillMesh(mesh);
}

// The four vertices are kept between rebuilds. Only their colour and position are written again by
// EmitCaretQuad, so whatever stays constant is set here.
void InputField::MakeCaretQuad()
{
    m_CaretQuad = ArrayRef<UIVertex>::New(kQuadVertices);
    ArrayRef<UIVertex> quad(m_CaretQuad);
    for (int32_t i = 0; i < kQuadVertices; ++i)
    {
        quad[i] = UIVertex::Statics()->simpleVert;
        quad[i].uv0 = Vector2{0.0f, 0.0f};
    }
}

void InputField::EmitCaretQuad(tollan::Ref<VertexHelper> builder, Vector2 offset)
{
    if (!m_CaretShown)
        return;
    if (m_CaretQuad.Get() == nullptr)
        MakeCaretQuad();
    Text* view = m_TextView.Get();
    const auto width = static_cast<float>(m_CaretThickness);
    // The generator lays out just the visible window, so its indices start at m_WindowStart. With
    // the window at 10, a caret at 14 is index 4, and a caret left of the window is held at 0.
    const int32_t i = std::max(0, get_anchorPos() - m_WindowStart);
    TextGenerator* generator = view->get_cachedTextGenerator().Get();
    if (generator == nullptr || generator->get_lineCount() == 0)
        return;
    const float pixelsPerUnit = view->get_pixelsPerUnit();
    float x = 0.0f;
    // An index equal to the visible count is let through, so a caret behind the last visible
    // character gets that position. Beyond it x stays 0.
    if (i == 0 || generator->get_characterCountVisible() >= i)
        x = CharAt(generator, i).cursorPos.x;
    // The generator works in pixels and the mesh in local units, hence the division. The limit
    // keeps the caret's left edge from passing the right side of the text.
    x = std::min(x / pixelsPerUnit, XMaxOf(view));
    const UILineInfo line = LineAt(generator, LineOfIndex(i, generator));
    const float top = line.topY / pixelsPerUnit;
    const float height = static_cast<float>(line.height) / pixelsPerUnit;
    const Color32 colour = VertexColour(get_effectiveCaretColour());

    ArrayRef<UIVertex> quad(m_CaretQuad);
    // The quad hangs down from the top of the line: a topY of 40 and a height of 20 at 2 pixels
    // per unit give a quad from y 10 to y 20.
    const float corners[kQuadVertices][2] = {{x, top - height}, {x + width, top - height}, {x + width, top}, {x, top}};
    for (int32_t k = 0; k < kQuadVertices; ++k)
    {
        quad[k].color = colour;
        quad[k].position = Vector3{corners[k][0] + offset.x, corners[k][1] + offset.y, 0.0f};
    }
    builder->AddUIVertexQuad(m_CaretQuad);
    Input::set_compositionCursorPos(Vector2{x, static_cast<float>(Screen::get_height()) - top});
}

void InputField::EmitSelectionQuads(tollan::Ref<VertexHelper> builder, Vector2 offset)
{
    // Ends that lie before the window are held at its first character. With the window at 10, an
    // anchor of 4 and a focus of 15 become 0 and 5.
    int32_t start = std::max(0, get_anchorPos() - m_WindowStart);
    int32_t end = std::max(0, get_focusPos() - m_WindowStart);
    // A selection made backwards has its focus before its anchor; the loop below needs ascending
    // order.
    if (start > end)
        std::swap(start, end);
    Text* view = m_TextView.Get();
    TextGenerator* generator = view->get_cachedTextGenerator().Get();
    if (generator == nullptr || generator->get_lineCount() == 0)
        return;
    const float pixelsPerUnit = view->get_pixelsPerUnit();
    Rect rect = view->get_rectTransform()->get_rect();
    int32_t line = LineOfIndex(start, generator);
    int32_t lineEnd = LineEndIndex(generator, line);
    const UIVertex v = TemplateVertex(VertexColour(m_HighlightTint));
    const int32_t visible = generator->get_characterCountVisible();
    for (int32_t c = start; c < end && c < visible; ++c)
    {
        // A quad is closed just at the last selected character or the last one of a line. From 2
        // to 9 with a line end of 5, the loop emits one quad for characters 2 to 4 and, if the
        // next line reaches far enough, one for 5 to 8.
        if (c + 1 != end && c + 1 != lineEnd)
            continue;
        const UILineInfo info = LineAt(generator, line);
        const float sx = CharAt(generator, start).cursorPos.x / pixelsPerUnit;
        const float sy = info.topY / pixelsPerUnit;
        const UICharInfo last = CharAt(generator, c);
        float ex = (last.cursorPos.x + last.charWidth) / pixelsPerUnit;
        const float ey = sy - static_cast<float>(info.height) / pixelsPerUnit;
        // A right edge outside the rectangle on either side is replaced by the rectangle's right
        // side, so the highlight then runs to the end of the line.
        if (ex > rect.GetXMax() || ex < rect.GetXMin())
            ex = rect.GetXMax();
        AddQuad(builder.Get(), v, sx, ey, ex, sy, offset);
        // The next quad begins with the following character on the following line, so `start`,
        // `line` and `lineEnd` must advance together.
        start = c + 1;
        ++line;
        lineEnd = LineEndIndex(generator, line);
    }
}
} // namespace QuarnEngine
