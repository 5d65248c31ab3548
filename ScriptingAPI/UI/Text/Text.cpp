// The text graphic: its settings forwarded to its FontData record, its string laid out through the managed
// generator and copied quad by quad into the vertex helper, its layout sizes, and its filing with the font
// tracker while enabled.
#include <cstdint>
#include <cstring>

#include "ScriptingAPI/SDK/ArrayRef.h"

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
namespace
{
constexpr int32_t kDefaultGeneratorCapacity = 50;
constexpr int32_t kQuadVertices = 4;

bool IsEmptyText(const tollan::String* s)
{
    return s == nullptr || tollan::GetStringLength(s) == 0;
}

bool SameText(const tollan::String* a, const tollan::String* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    const int32_t length = tollan::GetStringLength(a);
    return length == tollan::GetStringLength(b) &&
           std::memcmp(tollan::GetStringChars(a), tollan::GetStringChars(b), sizeof(char16_t) * size_t(length)) == 0;
}

tollan::Ref<TextGenerator> NewGenerator(int32_t capacity)
{
    auto* generator = static_cast<TextGenerator*>(static_cast<void*>(tollan::NewObject(TextGenerator::ManagedClass())));
    generator->ConstructWithCapacity(capacity);
    return generator;
}
} // namespace

void Text::Construct()
{
    m_FontData = FontData::get_defaultFontData();
    m_Text = tollan::NewStringWithLength("", 0);
    m_TempVerts = ArrayRef<UIVertex>::New(kQuadVertices);
    MaskableGraphic::Construct();
    set_useLegacyMeshGeneration(false);
}

tollan::Ref<Texture> Text::get_mainTexture()
{
    Font* font = get_font().Get();
    if (Exists(font))
        if (Material* material = font->get_material().Get(); Exists(material))
            if (Texture* texture = material->get_mainTexture().Get(); Exists(texture))
                return texture;
    if (Exists(m_Material.Get()))
        return m_Material->get_mainTexture();
    return Graphic::get_mainTexture();
}

tollan::Ref<TextGenerator> Text::get_cachedTextGenerator()
{
    if (m_TextCache.Get() == nullptr)
    {
        const int32_t length = m_Text != nullptr ? tollan::GetStringLength(m_Text) : 0;
        m_TextCache = NewGenerator(length > 0 ? length : kDefaultGeneratorCapacity);
    }
    return m_TextCache;
}

tollan::Ref<TextGenerator> Text::get_cachedTextGeneratorForLayout()
{
    if (m_TextCacheForLayout.Get() == nullptr)
        m_TextCacheForLayout = NewGenerator(kDefaultGeneratorCapacity);
    return m_TextCacheForLayout;
}

tollan::Ref<Font> Text::get_font() { return m_FontData->get_font(); }

void Text::set_font(tollan::Ref<Font> value)
{
    if (SameObject(m_FontData->get_font(), value))
        return;
    FontUpdateTracker::UntrackText(this);
    m_FontData->set_font(value);
    FontUpdateTracker::TrackText(this);
    VirtualSetAllDirty();
}

tollan::String* Text::get_text() { return m_Text; }

void Text::set_text(tollan::String* value)
{
    if (IsEmptyText(value))
    {
        if (IsEmptyText(m_Text))
            return;
        m_Text = tollan::NewStringWithLength("", 0);
        VirtualSetVerticesDirty();
        return;
    }
    if (SameText(m_Text, value))
        return;
    m_Text = value;
    VirtualSetVerticesDirty();
    VirtualSetLayoutDirty();
}

// A setting that changes the layout: stored, then the vertices and the layout marked.
#define QUARN_TEXT_LAYOUT_SETTING(Type, name)                                                                 \
    Type Text::get_##name() { return m_FontData->get_##name(); }                                               \
    void Text::set_##name(Type value)                                                                          \
    {                                                                                                          \
        if (m_FontData->get_##name() == value)                                                                 \
            return;                                                                                            \
        m_FontData->set_##name(value);                                                                         \
        VirtualSetVerticesDirty();                                                                             \
        VirtualSetLayoutDirty();                                                                               \
    }
QUARN_TEXT_LAYOUT_SETTING(bool, richText)
QUARN_TEXT_LAYOUT_SETTING(bool, bestFit)
QUARN_TEXT_LAYOUT_SETTING(int32_t, minSize)
QUARN_TEXT_LAYOUT_SETTING(int32_t, maxSize)
QUARN_TEXT_LAYOUT_SETTING(TextAnchor, alignment)
QUARN_TEXT_LAYOUT_SETTING(int32_t, fontSize)
QUARN_TEXT_LAYOUT_SETTING(HorizontalWrapMode, horizontalOverflow)
QUARN_TEXT_LAYOUT_SETTING(VerticalWrapMode, verticalOverflow)
QUARN_TEXT_LAYOUT_SETTING(float, lineSpacing)
QUARN_TEXT_LAYOUT_SETTING(FontStyle, fontStyle)
#undef QUARN_TEXT_LAYOUT_SETTING

bool Text::get_alignByGeometry() { return m_FontData->get_alignByGeometry(); }

void Text::set_alignByGeometry(bool value)
{
    if (m_FontData->get_alignByGeometry() == value)
        return;
    m_FontData->set_alignByGeometry(value);
    VirtualSetVerticesDirty();
}

float Text::get_pixelsPerUnit()
{
    Canvas* canvas = get_canvas().Get();
    if (!Exists(canvas))
        return 1.0f;
    Font* font = get_font().Get();
    if (!Exists(font) || font->get_dynamic())
        return canvas->get_scaleFactor();
    const int32_t ownSize = font->get_fontSize();
    if (m_FontData->get_fontSize() <= 0 || ownSize <= 0)
        return 1.0f;
    return float(ownSize) / float(m_FontData->get_fontSize());
}

TextLayoutSettings Text::BuildGeneratorSettings(Vector2 extents)
{
    TextLayoutSettings settings{};
    Font* font = get_font().Get();
    const bool dynamic = Exists(font) && font->get_dynamic();
    settings.font = font;
    settings.color = get_color();
    settings.fontSize = dynamic ? m_FontData->get_fontSize() : 0;
    settings.lineSpacing = m_FontData->get_lineSpacing();
    settings.richText = m_FontData->get_richText();
    settings.scaleFactor = get_pixelsPerUnit();
    settings.fontStyle = m_FontData->get_fontStyle();
    settings.anchor = m_FontData->get_alignment();
    settings.alignToGeometry = m_FontData->get_alignByGeometry();
    settings.bestFit = m_FontData->get_bestFit();
    settings.bestFitMinSize = dynamic ? m_FontData->get_minSize() : 0;
    settings.bestFitMaxSize = dynamic ? m_FontData->get_maxSize() : 0;
    settings.updateBounds = false;
    settings.verticalWrap = m_FontData->get_verticalOverflow();
    settings.horizontalWrap = m_FontData->get_horizontalOverflow();
    settings.extents = extents;
    settings.pivot = get_rectTransform()->get_pivot();
    settings.generateOutOfBounds = false;
    return settings;
}

Vector2 Text::AnchorPivot(TextAnchor anchor)
{
    switch (anchor)
    {
    case TextAnchor::UpperLeft: return Vector2{0.0f, 1.0f};
    case TextAnchor::UpperCenter: return Vector2{0.5f, 1.0f};
    case TextAnchor::UpperRight: return Vector2{1.0f, 1.0f};
    case TextAnchor::MiddleLeft: return Vector2{0.0f, 0.5f};
    case TextAnchor::MiddleCenter: return Vector2{0.5f, 0.5f};
    case TextAnchor::MiddleRight: return Vector2{1.0f, 0.5f};
    case TextAnchor::LowerLeft: return Vector2{0.0f, 0.0f};
    case TextAnchor::LowerCenter: return Vector2{0.5f, 0.0f};
    case TextAnchor::LowerRight: return Vector2{1.0f, 0.0f};
    default: return Vector2{0.0f, 0.0f};
    }
}

void Text::UpdateGeometry()
{
    if (Exists(get_font().Get()))
        Graphic::UpdateGeometry();
}

void Text::OnPopulateMeshHelper(tollan::Ref<VertexHelper> toFill)
{
    if (!Exists(get_font().Get()))
        return;
    if (toFill.Get() == nullptr)
        tollan::RaiseNullReference();
    m_DisableFontTextureRebuiltCallback = true;
    // The guard goes off whatever the population raises.
    struct GuardOff
    {
        Text* text;
        ~GuardOff() { text->m_DisableFontTextureRebuiltCallback = false; }
    } guardOff{this};

    const Rect r = get_rectTransform()->get_rect();
    const TextLayoutSettings settings = BuildGeneratorSettings(Vector2{r.width, r.height});
    TextGenerator* generator = get_cachedTextGenerator().Get();
    generator->Populate(get_text(), settings);

    const Vector2 p = AnchorPivot(m_FontData->get_alignment());
    const Vector2 reference{r.x + (r.width) * p.x, r.y + (r.height) * p.y};
    const Vector2 adjusted = PixelAdjustPoint(reference);
    const Vector2 offset{adjusted.x - reference.x, adjusted.y - reference.y};
    const bool shifted = offset.x * offset.x + offset.y * offset.y >= 9.99999944e-11f;

    tollan::List<UIVertex>* verts = generator->get_verts().Get();
    const float unitsPerPixel = 1.0f / get_pixelsPerUnit();
    const int32_t count = verts->GetCount() - 4;
    ArrayRef<UIVertex> quad(m_TempVerts);
    toFill->Clear();
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t k = i & 3;
        UIVertex& v = quad[k];
        v = verts->GetItem(i);
        v.position.x *= unitsPerPixel;
        v.position.y *= unitsPerPixel;
        v.position.z *= unitsPerPixel;
        if (shifted)
        {
            v.position.x += offset.x;
            v.position.y += offset.y;
        }
        if (k == 3)
            toFill->AddUIVertexQuad(m_TempVerts);
    }
}

void Text::CalculateLayoutInputHorizontal() {}
void Text::CalculateLayoutInputVertical() {}
float Text::get_minWidth() { return 0.0f; }

float Text::get_preferredWidth()
{
    const TextLayoutSettings settings = BuildGeneratorSettings(Vector2{0.0f, 0.0f});
    return get_cachedTextGeneratorForLayout()->GetPreferredWidth(m_Text, settings) / get_pixelsPerUnit();
}

float Text::get_flexibleWidth() { return -1.0f; }
float Text::get_minHeight() { return 0.0f; }

float Text::get_preferredHeight()
{
    const Rect r = get_rectTransform()->get_rect();
    const TextLayoutSettings settings = BuildGeneratorSettings(Vector2{r.width, 0.0f});
    return get_cachedTextGeneratorForLayout()->GetPreferredHeight(m_Text, settings) / get_pixelsPerUnit();
}

float Text::get_flexibleHeight() { return -1.0f; }
int32_t Text::get_layoutPriority() { return 0; }

void Text::FontTextureChanged()
{
    if (WasDestroyed())
    {
        FontUpdateTracker::UntrackText(this);
        return;
    }
    if (m_DisableFontTextureRebuiltCallback)
        return;
    get_cachedTextGenerator()->Invalidate();
    if (!VirtualIsInEffect())
        return;
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout())
        VirtualUpdateGeometry();
    else
        VirtualSetAllDirty();
}

void Text::OnEnable()
{
    MaskableGraphic::OnEnable();
    get_cachedTextGenerator()->Invalidate();
    FontUpdateTracker::TrackText(this);
}

void Text::OnDisable()
{
    FontUpdateTracker::UntrackText(this);
    MaskableGraphic::OnDisable();
}
} // namespace QuarnEngine
