// The GUI pass brackets (with the owner's automatic layout begun and, on the layout event, laid out) and the
// exit-GUI exception.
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

int32_t GUIUtility::GetControlIDWithRect(int32_t hint, FocusType focus, Rect position)
{
    return INTERNAL_CALL_GetControlID(hint, focus, &position);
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

tollan::Object* GUIUtility::GetStateObject(tollan::Object* t, int32_t controlID)
{
    return ControlStateCache::StateObjectFor(t, controlID);
}

void GUIUtility::RotateGUIAroundPivot(float angle, Vector2 pivotPoint)
{
    const Matrix4x4 saved = GUIClip::GetMatrix();
    GUIClip::SetMatrix(Matrix4x4::get_identity());
    const Vector2 screen = GUIClip::Unclip(pivotPoint);
    const Vector3 unclipped{screen.x, screen.y, 0.0f};
    const Vector3 back{-screen.x, -screen.y, -0.0f};
    const Vector3 unit{1.0f, 1.0f, 1.0f};
    const Matrix4x4 turn = Matrix4x4::TRS(unclipped, Quaternion::Euler(0.0f, 0.0f, angle), unit);
    const Matrix4x4 shift = Matrix4x4::TRS(back, Quaternion::get_identity(), unit);
    GUIClip::SetMatrix(Matrix4x4::op_Multiply(Matrix4x4::op_Multiply(turn, shift), saved));
}

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useLayout)
{
    StaticFields* statics = Statics();
    statics->s_SkinMode = skinMode;
    statics->s_OriginalID = instanceID;
    // An outermost pass starts with no scroll area open, whatever an earlier pass left.
    if (Internal_GetGUIDepth() <= 1)
        GUI::ForgetScrollAreas();
    // Each pass starts with the default skin in force.
    GUI::ApplySkin(nullptr);
    if (useLayout != 0)
    {
        GUILayoutUtility::SelectStoredLayout(instanceID, false);
        GUILayoutUtility::BeginPass(instanceID);
    }
    GUI::set_changed(false);
}

void GUIUtility::EndGUI(int32_t layoutKind)
{
    // The native GUI state is left whatever the layout raised; the error goes on to the caller after.
    try
    {
        tollan::Ref<Event> current = Event::get_current();
        if (current != nullptr && current->get_type() == EventType::Layout)
        {
            if (layoutKind == 1)
                GUILayoutUtility::LayoutScreen();
            else if (layoutKind == 2)
                GUILayoutUtility::LayoutFullScreen();
        }
        GUILayoutUtility::SelectStoredLayout(Statics()->s_OriginalID, false);
        GUIContent::ClearScratch();
    }
    catch (...)
    {
        Internal_ExitGUI();
        throw;
    }
    Internal_ExitGUI();
}

bool GUIUtility::EndGUIFromException(tollan::ExceptionObject* exception)
{
    // The pass ends here whatever was raised: the scroll areas it left open go with it.
    GUI::ForgetScrollAreas();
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
