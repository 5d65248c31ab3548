// "QuarnEngine.TextGenerator::" bindings: the managed generator's handle owns a native generator (created by
// Init, freed by Dispose_cpp); a population converts the text to UTF-8 and the font to its native object, and
// the three Get…Internal calls copy the last layout's records into the caller's generic list in place. A
// generator without its native one raises System.NullReferenceException "GetRef".
#include "Runtime/Scripting/Bindings/Text/TextBindings.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/UIVertex.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedHandle.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedResults.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Generator/NativeTextGenerator.h"
#include "Runtime/Text/Layout/TextMeshGenerator.h"

namespace TextGeneratorCalls
{
using TextRenderingPrivate::NativeTextGenerator;

using TextRenderingPrivate::UICharInfo;
using TextRenderingPrivate::UILineInfo;

// Bridges managed text generator objects to the native layout code. Init has to run first, because
// the query calls and Populate resolve the native object through Generator and raise when there is
// none. Populate packs its flat argument list into one settings struct and runs the layout; the
// extents, counts and list copies then read what that layout left in the native object. Nothing is
// kept in this file: the state lives behind each object's handle until Dispose_cpp clears it.
static_assert(sizeof(UICharInfo) == 12 && sizeof(UILineInfo) == 12, "the managed records are 12 bytes");

// The reference points at an object the handle owns, so it must not be used after anything that
// could run Dispose_cpp on the same object. Resolve it again instead, as Populate does for its
// result.
NativeTextGenerator& Generator(ScriptingObjectPtr self)
{
    return *GetHandleRecordOrThrow<NativeTextGenerator>(self, "GetRef");
}

// A null self is ignored here rather than raised.
void Init(ScriptingObjectPtr self)
{
    // A second Init keeps the generator it has.
    if (self != nullptr && GetHandleRecord(self) == nullptr)
        SetHandleRecord(self, new NativeTextGenerator());
}

// Calling it again is harmless: the first call leaves a null record, so the second finds nothing
// to delete. Init may then attach a fresh generator.
void Dispose_cpp(ScriptingObjectPtr self)
{
    if (void* record = GetHandleRecord(self))
    {
        delete static_cast<NativeTextGenerator*>(record);
        // Clearing the record makes later calls raise through Generator instead of reaching freed
        // memory.
        SetHandleRecord(self, nullptr);
    }
}

ScriptingBool Populate(ScriptingObjectPtr self, ScriptingStringPtr text, ScriptingObjectPtr font,
                       const ColorRGBA* color, int32_t fontSize, float scaleFactor, float lineSpacing,
                       int32_t fontStyle, ScriptingBool richText, ScriptingBool bestFit, int32_t minimumSize,
                       int32_t maximumSize, int32_t verticalOverflow, int32_t horizontalOverflow,
                       ScriptingBool updateBounds, int32_t anchor, float extentsX, float extentsY, float pivotX,
                       float pivotY, ScriptingBool generateOutOfBounds, ScriptingBool alignByGeometry)
{
    NativeTextGenerator& generator = Generator(self);
    // Must outlive generator.Populate below, since settings.text only points into this buffer.
    const std::string utf8 = ScriptingStringToUTF8(text);
    TextRenderingPrivate::TextGeneratorSettings settings;
    settings.text = utf8.c_str();
    // Counts UTF-8 bytes, not characters: a text of one "é" gives 2.
    settings.textLength = utf8.size();
    // A font with no native object is passed on as null; it does not raise here.
    settings.font = GetNativeOrNull<TextRendering::Font>(font);
    // The color arrives by pointer and is checked before it is read, so a null one raises before
    // any layout runs.
    settings.color = *CheckScriptingArgumentNotNull(color);
    settings.fontSize = fontSize;
    settings.scaleFactor = scaleFactor;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = fontStyle;
    settings.richText = richText != 0;
    settings.bestFit = bestFit != 0;
    settings.minimumSize = minimumSize;
    settings.maximumSize = maximumSize;
    settings.verticalOverflow = verticalOverflow;
    settings.horizontalOverflow = horizontalOverflow;
    settings.updateBounds = updateBounds != 0;
    settings.anchor = anchor;
    settings.extents = Vector2f{extentsX, extentsY};
    settings.pivot = Vector2f{pivotX, pivotY};
    settings.generateOutOfBounds = generateOutOfBounds != 0;
    settings.alignByGeometry = alignByGeometry != 0;
    generator.Populate(settings);
    // The layout may have run script code (a rebuilt atlas's notice) that disposed of the generator.
    return Generator(self).IsPopulated() ? 1 : 0;
}

// The first two rectangle fields are fixed at zero, so only the size comes from the layout. The
// generator is resolved before the result pointer is checked, so a missing generator is reported
// first.
void INTERNAL_get_rectExtents(ScriptingObjectPtr self, Rectf* result)
{
    const Vector2f extents = Generator(self).GetRectExtents();
    *CheckScriptingArgumentNotNull(result) = Rectf{0.0f, 0.0f, extents.x, extents.y};
}

int32_t get_vertexCount(ScriptingObjectPtr self) { return Generator(self).GetVertexCount(); }
int32_t get_lineCount(ScriptingObjectPtr self) { return Generator(self).GetLineCount(); }

/// Copies the records into the caller's list: a null list raises first, then a generator without its native one.
template <class Record, const dynamic_array<Record>& (NativeTextGenerator::*Records)() const>
void CopyInto(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    // Borrowed from the generator, not copied, so the generator has to stay alive and unchanged
    // until the memcpy is done.
    const dynamic_array<Record>& records = (Generator(self).*Records)();
    // Passing the record size lets the list be checked against the native element size; the raw
    // copy below is only valid when the two layouts agree.
    ManagedList* target = GetValueListOrThrow(list, int32_t(sizeof(Record)), "The results list");
    // The list is resized to exactly the record count, so earlier contents do not linger past the
    // end. With 10 lines of 12 bytes the copy moves 120 bytes; a null buffer skips it.
    if (void* out = ResizeValueList(target, records.size(), int32_t(sizeof(Record)), "The results list"))
        std::memcpy(out, static_cast<const void*>(records.data()), records.size() * sizeof(Record));
}
} // namespace TextGeneratorCalls

void RegisterTextGeneratorBindings()
{
    using namespace TextGeneratorCalls;
    RegisterBinding("QuarnEngine.TextGenerator::Init", &Init);
    RegisterBinding("QuarnEngine.TextGenerator::Dispose_cpp", &Dispose_cpp);
    RegisterBinding("QuarnEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp", &Populate);
    RegisterBinding("QuarnEngine.TextGenerator::INTERNAL_get_rectExtents", &INTERNAL_get_rectExtents);
    RegisterBinding("QuarnEngine.TextGenerator::get_vertexCount", &get_vertexCount);
    RegisterBinding("QuarnEngine.TextGenerator::get_lineCount", &get_lineCount);
    // The three list calls share CopyInto; the getter given as template argument decides which
    // records are copied, and its record type must match the first argument.
    RegisterBinding("QuarnEngine.TextGenerator::GetVerticesInternal",
                    &CopyInto<Quarn::UI::UIVertex, &NativeTextGenerator::GetVertices>);
    RegisterBinding("QuarnEngine.TextGenerator::GetCharactersInternal",
                    &CopyInto<TextRenderingPrivate::UICharInfo, &NativeTextGenerator::GetCharacters>);
    RegisterBinding("QuarnEngine.TextGenerator::GetLinesInternal", &CopyInto<TextRenderingPrivate::UILineInfo, &NativeTextGenerator::GetLines>);
}
