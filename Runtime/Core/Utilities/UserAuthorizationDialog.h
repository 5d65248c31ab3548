// The user-authorization dialog hook the immediate-mode GUI asks before it dispatches an event.
#pragma once

#include <cstdint>

class MonoBehaviour;

/// Process-wide dialog state.
struct UserAuthorizationDialogState
{
    /// Kept for layout; nothing reads it.
    int32_t mode = 3;
    /// Non-zero while the dialog is to be shown.
    int32_t shown = 0;
    /// Instance ID of the dialog game object, 0 when none.
    int32_t dialog = 0;
};

/// The process-wide state.
UserAuthorizationDialogState& GetUserAuthorizationDialogState();

/// The dialog's script behaviour, which then receives the GUI event alone; null when no dialog is shown.
/// Nothing in this system sets the shown flag, and no dialog object is ever made, so the answer is null.
MonoBehaviour* GetUserAuthorizationDialog();
