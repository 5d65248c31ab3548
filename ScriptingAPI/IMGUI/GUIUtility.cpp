// The GUI pass brackets and the exit-GUI exception.
#include "Platform/Tollan/Exception.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Exceptions.h"
#include "ScriptingAPI/SDK/Strings.h"

namespace QuarnEngine
{
void ExitGUIException::Construct()
{
    message = "ExitGUI"_ms;
}

int32_t GUIUtility::get_skinMode()
{
    return Statics()->s_SkinMode;
}

int32_t GUIUtility::get_ownerInstanceID()
{
    return Statics()->s_OriginalID;
}

void GUIUtility::ExitGUI()
{
    tollan::RaiseException(tollan::CreateException(tollan::GetClassImage(ExitGUIException::ManagedClass()),
                                                   "QuarnEngine", "ExitGUIException", "ExitGUI"));
}

void GUIUtility::EnsureInsideGUIPass()
{
    if (Internal_GetGUIDepth() <= 0)
        RaiseSystemException("ArgumentException", "You can only call GUI functions from inside OnGUI.");
}

tollan::Ref<GUISkin> GUIUtility::GetDefaultSkin()
{
    return Internal_GetDefaultSkin(Statics()->s_SkinMode);
}

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t)
{
    StaticFields* statics = Statics();
    statics->s_SkinMode = skinMode;
    statics->s_OriginalID = instanceID;
    // Each pass starts with the default skin in force.
    GUI::ApplySkin(nullptr);
    GUI::set_changed(false);
}

void GUIUtility::EndGUI(int32_t)
{
    GUIContent::ClearScratch();
    Internal_ExitGUI();
}

bool GUIUtility::EndGUIFromException(tollan::ExceptionObject* exception)
{
    if (exception == nullptr)
        return false;
    // The exit-GUI class exactly, on the error or on the error it was raised for.
    tollan::Class* exitClass = ExitGUIException::ManagedClass();
    const bool exits = tollan::GetObjectClass(exception) == exitClass ||
                       (exception->innerException != nullptr &&
                        tollan::GetObjectClass(exception->innerException) == exitClass);
    if (!exits)
        return false;
    Internal_ExitGUI();
    return true;
}
} // namespace QuarnEngine
