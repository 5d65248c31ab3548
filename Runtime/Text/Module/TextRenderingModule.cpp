// The text rendering module: ITextRendering over the generated text mesh cache and the font, and its hooks.
#include "Runtime/Text/Module/TextRenderingModule.h"

#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Text/Cache/GeneratedTextMeshCache.h"
#include "Runtime/Text/Fonts/Font.h"

namespace
{
using namespace TextRenderingPrivate;

// Offers the text mesh cache and a font measurement through one interface object and ties them to
// the engine's start and cleanup. The object holds no state; its methods pass their arguments on
// to functions in TextRenderingPrivate or to the given font. RegisterModule_TextRendering only
// registers the start and end functions. Start creates the object, publishes it and hooks up the
// cache, and end withdraws and frees it, after which start can create a new one.
class TextRenderingModule final : public TextRendering::ITextRendering
{
public:
    CachedTextMesh* GetGeneratedTextMesh(const UTF16Char* text, size_t length, Font* font, int32_t anchor,
                                         int32_t alignment, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                         int32_t fontSize, float width, float tabSize, float lineSpacing,
                                         float roundingScale, int32_t fontStyle) override
    {
        // The qualified name is needed: without it the call would find this method itself and
        // recurse without end.
        return TextRenderingPrivate::GetGeneratedTextMesh(text, length, font, anchor, alignment, richText, pixelCorrect,
                                                          color, fontSize, width, tabSize, lineSpacing, roundingScale,
                                                          fontStyle);
    }
    Vector2f GetTextOffset(const CachedTextMesh& mesh, const Rectf& rect) override
    {
        return TextRenderingPrivate::GetTextOffset(mesh, rect);
    }
    Vector2f GetCursorPosition(const CachedTextMesh& mesh, const Rectf& rect, int32_t index) override
    {
        return TextRenderingPrivate::GetCursorPosition(mesh, rect, index);
    }
    int32_t GetCharacterIndexAtPosition(const CachedTextMesh& mesh, const Rectf& rect, const Vector2f& point) override
    {
        return TextRenderingPrivate::GetCharacterIndexAtPosition(mesh, rect, point);
    }
    void ClearGeneratedTextMeshes() override { TextRenderingPrivate::ClearGeneratedTextMeshes(); }
    int32_t GetCharacterIndexAtWidth(Font& font, const UTF16Char* text, size_t length, int32_t size, int32_t style,
                                     float width) override
    {
        return font.CharacterIndexAtWidth(text, length, size, style, width);
    }
};

// Null while the module is not running, which is how start and end tell whether there is anything
// to do.
TextRenderingModule* gModule = nullptr;

void FlushAfterSceneLoad()
{
    TextRenderingPrivate::ClearGeneratedTextMeshes();
}
} // namespace

void StartTextRenderingModule()
{
    // A second start without an end in between keeps the existing object.
    if (gModule != nullptr)
        return;
    // The object is built in memory from the labelled allocator, so it must be released with an
    // explicit destructor call and FreeLabelled under the same label, not with delete.
    gModule = new (AllocateLabelled(sizeof(TextRenderingModule), alignof(TextRenderingModule), kMemFont, 0, __FILE__,
                                    __LINE__)) TextRenderingModule();
    SetITextRendering(gModule);
    GetPlayerLoopHooks().textCacheUpdate = &CollectUnusedTextMeshes;
    // The device's rebuild and flush events are never raised on this system's devices, so only the scene-load
    // flush is registered.
    GetEngineEventCallbacks().sceneLoadCompleted.Unregister(&FlushAfterSceneLoad);
    // Unregistering just before keeps the flush from being registered twice.
    GetEngineEventCallbacks().sceneLoadCompleted.Register(&FlushAfterSceneLoad);
}

void EndTextRenderingModule()
{
    if (gModule != nullptr)
    {
        gModule->~TextRenderingModule();
        FreeLabelled(gModule, kMemFont);
        gModule = nullptr;
    }
    // From here on the steps also run when the module was never started.
    GetEngineEventCallbacks().sceneLoadCompleted.Unregister(&FlushAfterSceneLoad);
    SetITextRendering(nullptr);
    // The cache lives outside the module object, so freeing the object does not empty it.
    TextRenderingPrivate::ClearGeneratedTextMeshes();
}

void RegisterModule_TextRendering()
{
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    lifecycle.initialize.Register(&StartTextRenderingModule);
    lifecycle.cleanup.Register(&EndTextRenderingModule);
}
