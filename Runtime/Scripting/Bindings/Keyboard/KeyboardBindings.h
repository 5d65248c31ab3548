// "QuarnEngine.TouchScreenKeyboard::" bindings: each managed keyboard's handle owns an engine-side keyboard
// made by the constructor's call and freed by Destroy; a handle without one answers "" and false and ignores
// the setters.
#pragma once

void RegisterKeyboardBindings();
