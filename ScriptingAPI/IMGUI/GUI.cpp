// The GUI's active skin: read and written only inside OnGUI, none (or a destroyed skin) giving the default.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
tollan::Ref<GUISkin> GUI::get_activeSkin()
{
    GUIUtility::EnsureInsideGUIPass();
    return Statics()->s_Skin;
}

void GUI::set_activeSkin(tollan::Ref<GUISkin> value)
{
    GUIUtility::EnsureInsideGUIPass();
    ApplySkin(value);
}

void GUI::ApplySkin(tollan::Ref<GUISkin> skin)
{
    if (!QuarnEngine::Object::op_Implicit(skin))
        skin = GUIUtility::GetDefaultSkin();
    Statics()->s_Skin = skin.Get();
    if (skin != nullptr)
        skin->Activate();
}
} // namespace QuarnEngine
