// Keyboard: the shell's on-screen keyboard requests as the engine reaches them.
#pragma once

/// Hides the on-screen keyboard when it is shown. This shell shows none, so nothing is hidden.
void QuarnKeyboardHide();
