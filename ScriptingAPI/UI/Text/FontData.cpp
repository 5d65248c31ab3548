// The stored text settings with their defaults and their clamps on reading, and the font tracker's filing of
// texts under their fonts.
#include <algorithm>
#include <cstdint>

#include "Platform/Tollan/Library/Collections.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
namespace
{
// Keeps the settings of a text and tracks which texts use which font. FontData stores values as
// given and brings its sizes into range only after deserialization. FontUpdateTracker files texts
// in a static dictionary by font, and RebuildForFont passes a font's texture rebuild on to the
// texts filed under it. The callback is subscribed when the first font is filed and removed when
// the last one goes.
constexpr int32_t kMaxFontSize = 300;

using TextList = tollan::List<Text*>;

/// The text's live font, or null; `texts` its filed list when it has one.
Font* FiledFont(tollan::Ref<Text> t, tollan::Dictionary<Font*, TextList*>* tracked, TextList** texts)
{
    *texts = nullptr;
    // The font is read at the time of the call, so a text must be untracked before its font
    // changes; afterwards the lookup would go to the new font and leave the text filed under the
    // old one.
    Font* font = t->get_font().Get();
    if (!Exists(font))
        return nullptr;
    tracked->TryGetValue(font, texts);
    return font;
}
} // namespace

void FontData::Construct() {}

tollan::Ref<FontData> FontData::get_defaultFontData()
{
    // A new object on every call, so changing one caller's defaults does not affect another's. The
    // font is not set here.
    tollan::Ref<FontData> data = New<FontData>();
    data->m_FontSize = 14;
    data->m_LineSpacing = 1.0f;
    data->m_FontStyle = FontStyle::Normal;
    data->m_BestFit = false;
    data->m_MinSize = 10;
    data->m_MaxSize = 40;
    data->m_Alignment = TextAnchor::UpperLeft;
    data->m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    data->m_VerticalOverflow = VerticalWrapMode::Truncate;
    data->m_RichText = true;
    data->m_AlignByGeometry = false;
    return data;
}

tollan::Ref<Font> FontData::get_font() { return m_Font; }
void FontData::set_font(tollan::Ref<Font> value) { m_Font = value; }
int32_t FontData::get_fontSize() { return m_FontSize; }
// No clamp here: an out-of-range size stays as given until OnAfterDeserialize runs.
void FontData::set_fontSize(int32_t value) { m_FontSize = value; }
FontStyle FontData::get_fontStyle() { return m_FontStyle; }
void FontData::set_fontStyle(FontStyle value) { m_FontStyle = value; }
bool FontData::get_bestFit() { return m_BestFit; }
void FontData::set_bestFit(bool value) { m_BestFit = value; }
int32_t FontData::get_minSize() { return m_MinSize; }
void FontData::set_minSize(int32_t value) { m_MinSize = value; }
int32_t FontData::get_maxSize() { return m_MaxSize; }
void FontData::set_maxSize(int32_t value) { m_MaxSize = value; }
TextAnchor FontData::get_alignment() { return m_Alignment; }
void FontData::set_alignment(TextAnchor value) { m_Alignment = value; }
bool FontData::get_alignByGeometry() { return m_AlignByGeometry; }
void FontData::set_alignByGeometry(bool value) { m_AlignByGeometry = value; }
bool FontData::get_richText() { return m_RichText; }
void FontData::set_richText(bool value) { m_RichText = value; }
HorizontalWrapMode FontData::get_horizontalOverflow() { return m_HorizontalOverflow; }
void FontData::set_horizontalOverflow(HorizontalWrapMode value) { m_HorizontalOverflow = value; }
VerticalWrapMode FontData::get_verticalOverflow() { return m_VerticalOverflow; }
void FontData::set_verticalOverflow(VerticalWrapMode value) { m_VerticalOverflow = value; }
float FontData::get_lineSpacing() { return m_LineSpacing; }
void FontData::set_lineSpacing(float value) { m_LineSpacing = value; }

void FontData::OnBeforeSerialize() {}

void FontData::OnAfterDeserialize()
{
    // The font size goes first because it bounds the other two, and its own range keeps their
    // lower limit from exceeding the upper. Sizes 400, 10 and 40 for font, minimum and maximum
    // become 300, 10 and 300.
    m_FontSize = std::clamp(m_FontSize, 0, kMaxFontSize);
    m_MinSize = std::clamp(m_MinSize, 0, m_FontSize);
    m_MaxSize = std::clamp(m_MaxSize, m_FontSize, kMaxFontSize);
}

void FontUpdateTracker::StaticConstructor()
{
    StaticFields* statics = Statics();
    statics->m_Tracked = tollan::Dictionary<Font*, TextList*>::New();
    // Kept in a static so that subscribing and unsubscribing use the same callback. The method is
    // bound by its name as a string, so the two must be renamed together.
    statics->s_RebuildCallback = BindStatic<FontTextureRebuildCallback, FontUpdateTracker>("RebuildForFont");
}

void FontUpdateTracker::TrackText(tollan::Ref<Text> t)
{
    StaticFields* statics = Statics();
    TextList* texts = nullptr;
    Font* font = FiledFont(t, statics->m_Tracked.Get(), &texts);
    if (font == nullptr)
        return;
    if (texts == nullptr)
    {
        // Tested before the Add below, while the count still shows whether this is the first font.
        if (statics->m_Tracked->GetCount() == 0)
            Font::add_textureRebuilt(statics->s_RebuildCallback);
        texts = TextList::New();
        statics->m_Tracked->Add(font, texts);
    }
    // A text tracked twice is filed once, so a single UntrackText is enough to take it out.
    if (!texts->Contains(t.Get()))
        texts->Add(t.Get());
}

void FontUpdateTracker::UntrackText(tollan::Ref<Text> t)
{
    StaticFields* statics = Statics();
    TextList* texts = nullptr;
    Font* font = FiledFont(t, statics->m_Tracked.Get(), &texts);
    // Covers both a text without a live font and a font that was never filed.
    if (texts == nullptr)
        return;
    texts->Remove(t.Get());
    if (texts->GetCount() > 0)
        return;
    // A font leaves with its last text, so the dictionary holds no empty lists and its count tells
    // whether the callback is still needed.
    statics->m_Tracked->Remove(font);
    if (statics->m_Tracked->GetCount() == 0)
        Font::remove_textureRebuilt(statics->s_RebuildCallback);
}

void FontUpdateTracker::RebuildForFont(tollan::Ref<Font> f)
{
    TextList* texts = nullptr;
    // A rebuild of a font that no tracked text uses ends here.
    if (!Statics()->m_Tracked->TryGetValue(f.Get(), &texts))
        return;
    // A text may untrack itself while it hears the notice (a destroyed one does): walk a copy, so that no
    // text is skipped and none is called twice.
    TextList* snapshot = TextList::New();
    for (int32_t i = 0; i < texts->GetCount(); ++i)
        snapshot->Add(texts->GetItem(i));
    for (int32_t i = 0; i < snapshot->GetCount(); ++i)
        snapshot->GetItem(i)->FontTextureChanged();
}
} // namespace QuarnEngine
