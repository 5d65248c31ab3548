// Keyboard: the headless shell has no on-screen keyboard.
#include "Platform/Shell/Keyboard.h"

void QuarnKeyboardHide()
{
}

void KeyboardDelegate::StartReorientation()
{
}

void KeyboardDelegate::FinishReorientation()
{
}
