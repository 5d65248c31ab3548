// The user-authorization dialog hook.
#include "Runtime/Core/Utilities/UserAuthorizationDialog.h"

#include <atomic>

#include "Runtime/Core/Logging/Log.h"

UserAuthorizationDialogState& GetUserAuthorizationDialogState()
{
    static UserAuthorizationDialogState s_State;
    return s_State;
}

MonoBehaviour* GetUserAuthorizationDialog()
{
    UserAuthorizationDialogState& state = GetUserAuthorizationDialogState();
    if (state.shown == 0)
        return nullptr;
    // The dialog component has no implementation in this system: report it once and let the GUI
    // dispatch its events as usual.
    static std::atomic<bool> s_Reported{false};
    if (!s_Reported.exchange(true))
        ErrorString("The user authorization dialog is not available on this platform.");
    return nullptr;
}
