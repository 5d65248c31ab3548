// Keyboard: the shell's on-screen keyboard requests as the engine reaches them.
#pragma once

/// Hides the on-screen keyboard when it is shown. This shell shows none, so nothing is hidden.
void QuarnKeyboardHide();

/// The view controllers' calls around an interface rotation: the keyboard's interface is hidden while the
/// interface turns and shown again after. Without a shown keyboard (always, in this shell) both do nothing.
struct KeyboardDelegate
{
    static void StartReorientation();
    static void FinishReorientation();
};
