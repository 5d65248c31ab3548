// The text graphic's settings and text, its generators made on first use, and its filing with the font
// tracker while enabled.
#include <cstdint>
#include <cstring>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
namespace
{
constexpr int32_t kDefaultGeneratorCapacity = 50;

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
    MaskableGraphic::Construct();
    set_useLegacyMeshGeneration(false);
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
