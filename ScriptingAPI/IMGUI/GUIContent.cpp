// The GUI content's constructors and its scratch contents, and the text-editing state's starting values.
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Strings.h"

namespace QuarnEngine
{
// Builds GUI contents and reuses static scratch objects for temporary ones. TempText and TempImage
// overwrite and return the same object each time, so a result holds only until the next call of
// that method or ClearScratch. The static constructor must have run before any of these.
void GUIContent::StaticConstructor()
{
    StaticFields* statics = Statics();
    statics->s_ScratchText = New<GUIContent>().Get();
    statics->s_ScratchImage = New<GUIContent>().Get();
    statics->s_ScratchTextImage = New<GUIContent>().Get();
    statics->none = New<GUIContent>(""_ms).Get();
}

void GUIContent::Construct()
{
    contentText = ""_ms;
    contentTooltip = ""_ms;
}

void GUIContent::Construct(tollan::String* text)
{
    contentText = text;
    contentTooltip = ""_ms;
}

void GUIContent::Construct(tollan::Ref<GUIContent> source)
{
    // The source is read without a null check, so it must not be null; the copy shares its strings
    // and texture.
    contentText = source->contentText;
    contentImage = source->contentImage;
    contentTooltip = source->contentTooltip;
}

tollan::Ref<GUIContent> GUIContent::TempText(tollan::String* text)
{
    tollan::Ref<GUIContent> scratch = Statics()->s_ScratchText;
    // Only the text and tooltip are replaced; the scratch object's image is not touched.
    scratch->contentText = text;
    scratch->contentTooltip = ""_ms;
    return scratch;
}

tollan::Ref<GUIContent> GUIContent::TempImage(tollan::Ref<Texture> image)
{
    tollan::Ref<GUIContent> scratch = Statics()->s_ScratchImage;
    scratch->contentImage = image;
    scratch->contentTooltip = ""_ms;
    return scratch;
}

void GUIContent::ClearScratch()
{
    StaticFields* statics = Statics();
    // Dropping these references stops the static scratch objects from keeping the last text and
    // texture alive.
    statics->s_ScratchText->contentText = nullptr;
    statics->s_ScratchText->contentTooltip = ""_ms;
    statics->s_ScratchImage->contentImage = nullptr;
    statics->s_ScratchImage->contentTooltip = ""_ms;
    statics->s_ScratchTextImage->contentText = nullptr;
    statics->s_ScratchTextImage->contentImage = nullptr;
}

void TextEditState::Construct()
{
    style = GUIStyle::get_noneStyle().Get();
    // The editor gets a content of its own, because a shared scratch one would be overwritten by
    // the next label.
    content = New<GUIContent>().Get();
    scrollOffset = Vector2{};
    preferredCursorIndex = -1;
}
} // namespace QuarnEngine
