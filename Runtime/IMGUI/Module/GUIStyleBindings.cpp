// "QuarnEngine.GUIStyle::" internal calls over the native style record a managed style makes, owns and frees.
// Every member of a style without a record raises System.NullReferenceException "GetRef"; Init and Cleanup
// never raise. A state or offset assigned by address is copied only from a record a GUI handle made (or one
// inside such a style): any other address raises "GetRef" too.
#include "Runtime/IMGUI/Module/GUIBindings.h"

#include <cstdint>
#include <string>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/IMGUI/Drawing/GUIDefaults.h"
#include "Runtime/IMGUI/Drawing/GUIStyleDraw.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/Interface/RectOffset.h"
#include "Runtime/IMGUI/Module/OwnedRecords.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedHandle.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace GUIStyleCalls
{
using GUIRecords::OwnerOf;

// Entry to the members that take a managed style. The reference is to the style's own record, so
// writes through it change the style directly, and it must not be kept past Cleanup.
GUIStyle& Style(ScriptingObjectPtr self)
{
    return *GetHandleRecordOrThrow<GUIStyle>(self, "GetRef");
}

RectOffset& OffsetAt(GUIStyle& style, int32_t index)
{
    // The table's order is the index the managed side passes: 0 border, 1 margin, 2 padding, 3
    // overflow.
    RectOffset* const offsets[4] = {&style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow};
    // The mask keeps the index inside the four entries by wrapping it: 4 gives the border and -1
    // gives the overflow.
    return *offsets[index & 3];
}

/// `address` as a state record some GUI handle made or some style holds; null otherwise.
template <class Record>
const Record* KnownRecord(const void* address)
{
    // The address must be the very start of the record; one that only falls within a record is not
    // accepted by this test.
    if (const Record* own = OwnerOf<Record>(address, sizeof(Record)); own != nullptr && own == address)
        return own;
    // States and offsets embedded in a style, such as those GetStyleStatePtr and GetRectOffsetPtr
    // hand out, are no handle's own record, so they are looked for among the styles.
    if (OwnerOf<GUIStyle>(address, sizeof(Record)) != nullptr)
        return static_cast<const Record*>(address);
    // Null leaves the raising to the caller, which does it before writing anything.
    return nullptr;
}

InstanceID FontID(ScriptingObjectPtr font)
{
    // A null font becomes the "none" ID, which is how a script clears a font; the wrapper lookup
    // sees only real objects.
    return font != nullptr ? GetInstanceIDFromScriptingWrapper(font) : kInstanceIDNone;
}

void Init(ScriptingObjectPtr self)
{
    GUIRecords::InitRecord<GUIStyle>(self);
}

void InitCopy(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    // The source is resolved first, so when it has no record the call raises before self is given
    // one.
    const GUIStyle& source = Style(other);
    GUIRecords::InitRecord<GUIStyle>(self);
    // The copy needs a record to write to, so nothing is copied if self has none after InitRecord.
    if (GUIStyle* record = static_cast<GUIStyle*>(GetHandleRecord(self)); record != nullptr && record != &source)
        *record = source;
}

void Cleanup(ScriptingObjectPtr self)
{
    GUIRecords::CleanupRecord<GUIStyle>(self);
}

ScriptingStringPtr get_name(ScriptingObjectPtr self)
{
    const GUIStyle& style = Style(self);
    // The size is passed along with the characters, so the name's length does not depend on a
    // terminator.
    return CreateScriptingStringWithLength(style.m_Name.c_str(), style.m_Name.size());
}

void set_name(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    // Resolved before the text is converted, so a style without a record raises without doing the
    // conversion.
    GUIStyle& style = Style(self);
    const std::string text = ScriptingStringToUTF8(value);
    style.m_Name.assign(text.data(), text.size());
}

void* GetStyleStatePtr(ScriptingObjectPtr self, int32_t index)
{
    // The address points into the style's own record and passes no ownership: the caller must not
    // free it, and it is valid only as long as the style's record.
    return &Style(self).GetState(index);
}

// Both the target style and the source state are resolved before the first write, so a refused
// source leaves the style unchanged.
void AssignStyleState(ScriptingObjectPtr self, int32_t index, void* source)
{
    GUIStyle& style = Style(self);
    const GUIStyleState* from = KnownRecord<GUIStyleState>(source);
    if (from == nullptr)
        RaiseNullException("%s", "GetRef");
    GUIStyleState& to = style.GetState(index);
    // Copied field by field: the background and the text colour are the parts of a state this call
    // carries over.
    to.m_Background = from->m_Background;
    to.m_TextColor = from->m_TextColor;
}

void* GetRectOffsetPtr(ScriptingObjectPtr self, int32_t index)
{
    // As with the states, this is an address inside the style's record, and writing through it
    // changes the style.
    return &OffsetAt(Style(self), index);
}

void AssignRectOffset(ScriptingObjectPtr self, int32_t index, void* source)
{
    GUIStyle& style = Style(self);
    const RectOffset* from = KnownRecord<RectOffset>(source);
    if (from == nullptr)
        RaiseNullException("%s", "GetRef");
    // The offset is assigned whole, unlike a state. Assigning a style's own offset to itself
    // changes nothing.
    OffsetAt(style, index) = *from;
}

// Makes a getter and a setter for one field: fontSize becomes get_fontSize and set_fontSize over
// m_FontSize. The getter converts to the type the managed side expects, while the setter assigns
// the value as it comes, so the field must accept that type without a cast.
#define QUARN_STYLE_FIELD(name, Type, field)                                                                       \
    Type get_##name(ScriptingObjectPtr self) { return Type(Style(self).field); }                                   \
    void set_##name(ScriptingObjectPtr self, Type value) { Style(self).field = value; }
QUARN_STYLE_FIELD(imagePosition, int32_t, m_ImagePosition)
QUARN_STYLE_FIELD(alignment, int32_t, m_Alignment)
QUARN_STYLE_FIELD(clipping, int32_t, m_TextClipping)
QUARN_STYLE_FIELD(fixedWidth, float, m_FixedWidth)
QUARN_STYLE_FIELD(fixedHeight, float, m_FixedHeight)
QUARN_STYLE_FIELD(fontSize, int32_t, m_FontSize)
QUARN_STYLE_FIELD(fontStyle, int32_t, m_FontStyle)
#undef QUARN_STYLE_FIELD

#define QUARN_STYLE_FLAG(name, field)                                                                              \
    ScriptingBool get_##name(ScriptingObjectPtr self) { return Style(self).field ? 1 : 0; }                        \
    void set_##name(ScriptingObjectPtr self, ScriptingBool value) { Style(self).field = value != 0; }
QUARN_STYLE_FLAG(wordWrap, m_WordWrap)
QUARN_STYLE_FLAG(stretchWidth, m_StretchWidth)
QUARN_STYLE_FLAG(stretchHeight, m_StretchHeight)
QUARN_STYLE_FLAG(richText, m_RichText)
#undef QUARN_STYLE_FLAG

void INTERNAL_get_contentOffset(ScriptingObjectPtr self, Vector2f* value)
{
    // The style is resolved before the output pointer is checked, so a style without a record
    // raises "GetRef" even when the pointer is null as well.
    const GUIStyle& style = Style(self);
    *CheckScriptingArgumentNotNull(value) = style.m_ContentOffset;
}

void INTERNAL_set_contentOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    GUIStyle& style = Style(self);
    // The vector is copied into the record, so the script's memory is not needed after the call.
    style.m_ContentOffset = *CheckScriptingArgumentNotNull(value);
}

void INTERNAL_get_Internal_clipOffset(ScriptingObjectPtr self, Vector2f* value)
{
    const GUIStyle& style = Style(self);
    *CheckScriptingArgumentNotNull(value) = style.m_ClipOffset;
}

void INTERNAL_set_Internal_clipOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    // The same order as for the content offset: first the style's record, then the argument.
    GUIStyle& style = Style(self);
    style.m_ClipOffset = *CheckScriptingArgumentNotNull(value);
}

ScriptingObjectPtr GetFontInternal(ScriptingObjectPtr self)
{
    // The style holds an instance ID, not a pointer, so the font is resolved anew on each call and
    // no font is kept alive by the value stored here.
    return TwinOf(ResolveFontReference(Style(self).m_Font));
}

ScriptingObjectPtr GetFontInternalDuringLoadingThread(ScriptingObjectPtr self)
{
    // While a style is read nothing is loaded: only a font already in memory is answered.
    ::Object* object = ::Object::FindInstanceIDInMap(Style(self).m_Font);
    // The ID may name an object of another class, so the class is tested before its twin is
    // returned. Classes derived from Font pass too; anything else reads as null.
    return object != nullptr && IsDerivedFromClassID(object->GetClassID(), ClassIDOf("Font")) ? TwinOf(object)
                                                                                                : nullptr;
}

void SetFontInternal(ScriptingObjectPtr self, ScriptingObjectPtr font)
{
    GUIStyle& style = Style(self);
    // Only the ID is stored, and a null font stores the "none" ID.
    style.m_Font = FontID(font);
}

// Takes the record's raw address instead of the managed style, so Style cannot check it and the
// address is looked up among the known records.
float Internal_GetLineHeight(void* target)
{
    // Only a style record a managed style made is measured.
    const GUIStyle* style = OwnerOf<GUIStyle>(target, sizeof(GUIStyle));
    // An address inside a style, such as that of one of its states, may have an owner but is not
    // its start, and is refused as well.
    if (style == nullptr || style != target)
        RaiseNullException("%s", "GetRef");
    return GUIStyleGetLineHeight(*style);
}

// Takes no style: it sets the default font of the skin, and null sets it to none.
void SetDefaultFont(ScriptingObjectPtr font)
{
    SetSkinDefaultFont(FontID(font));
}
} // namespace GUIStyleCalls

void RegisterGUIStyleBindings()
{
    using namespace GUIStyleCalls;
// Builds the managed name from the function's own name: Init is entered as
// "QuarnEngine.GUIStyle::Init" with the address of Init. Renaming a function here therefore
// renames its binding too.
#define QUARN_STYLE_BINDING(member) RegisterBinding("QuarnEngine.GUIStyle::" #member, &member)
    QUARN_STYLE_BINDING(Init);
    QUARN_STYLE_BINDING(InitCopy);
    QUARN_STYLE_BINDING(Cleanup);
    QUARN_STYLE_BINDING(get_name);
    QUARN_STYLE_BINDING(set_name);
    QUARN_STYLE_BINDING(GetStyleStatePtr);
    QUARN_STYLE_BINDING(AssignStyleState);
    QUARN_STYLE_BINDING(GetRectOffsetPtr);
    QUARN_STYLE_BINDING(AssignRectOffset);
    // From here on, many of the accessors named are generated by the two field macros above, so a
    // search for their full names finds no written definition.
    QUARN_STYLE_BINDING(get_imagePosition);
    QUARN_STYLE_BINDING(set_imagePosition);
    QUARN_STYLE_BINDING(get_alignment);
    QUARN_STYLE_BINDING(set_alignment);
    QUARN_STYLE_BINDING(get_wordWrap);
    QUARN_STYLE_BINDING(set_wordWrap);
    QUARN_STYLE_BINDING(get_clipping);
    QUARN_STYLE_BINDING(set_clipping);
    QUARN_STYLE_BINDING(INTERNAL_get_contentOffset);
    QUARN_STYLE_BINDING(INTERNAL_set_contentOffset);
    QUARN_STYLE_BINDING(INTERNAL_get_Internal_clipOffset);
    QUARN_STYLE_BINDING(INTERNAL_set_Internal_clipOffset);
    QUARN_STYLE_BINDING(get_fixedWidth);
    QUARN_STYLE_BINDING(set_fixedWidth);
    QUARN_STYLE_BINDING(get_fixedHeight);
    QUARN_STYLE_BINDING(set_fixedHeight);
    QUARN_STYLE_BINDING(get_stretchWidth);
    QUARN_STYLE_BINDING(set_stretchWidth);
    QUARN_STYLE_BINDING(get_stretchHeight);
    QUARN_STYLE_BINDING(set_stretchHeight);
    QUARN_STYLE_BINDING(GetFontInternal);
    QUARN_STYLE_BINDING(GetFontInternalDuringLoadingThread);
    QUARN_STYLE_BINDING(SetFontInternal);
    QUARN_STYLE_BINDING(get_fontSize);
    QUARN_STYLE_BINDING(set_fontSize);
    QUARN_STYLE_BINDING(get_fontStyle);
    QUARN_STYLE_BINDING(set_fontStyle);
    QUARN_STYLE_BINDING(get_richText);
    QUARN_STYLE_BINDING(set_richText);
    QUARN_STYLE_BINDING(Internal_GetLineHeight);
    // Despite its place among the members, this one is called without a style.
    QUARN_STYLE_BINDING(SetDefaultFont);
#undef QUARN_STYLE_BINDING
}
