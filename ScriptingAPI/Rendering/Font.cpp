// Font's managed logic: the static rebuild notice's handlers and its raise.
#include "Platform/Tollan/Delegate.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
void Font::add_textureRebuilt(tollan::Ref<FontTextureRebuildCallback> value)
{
    StaticFields* statics = Statics();
    // Delegates are immutable: combining yields another delegate and leaves the old one as it was,
    // so the result must be stored back for the handler to take effect.
    statics->textureRebuilt =
        static_cast<FontTextureRebuildCallback*>(tollan::CombineDelegates(statics->textureRebuilt.Get(), value.Get()));
}

void Font::remove_textureRebuilt(tollan::Ref<FontTextureRebuildCallback> value)
{
    StaticFields* statics = Statics();
    statics->textureRebuilt =
        static_cast<FontTextureRebuildCallback*>(tollan::RemoveDelegate(statics->textureRebuilt.Get(), value.Get()));
}

void Font::InvokeTextureRebuilt_Internal(tollan::Ref<Font> font)
{
    // The list is read once into a local. It is null while no handler is registered, hence the
    // test.
    if (FontTextureRebuildCallback* handlers = Statics()->textureRebuilt.Get())
        handlers->Call(font);
}
} // namespace QuarnEngine
