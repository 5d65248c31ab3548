// TextInput: the shell's one hook for the text a user types (a window's text input, as the system composed it).
// The keyboard state of the engine's text fields installs the listener; until one does, typed text is dropped.
// Main thread only.
#pragma once

/// Receives typed text (UTF-8).
using TextInputListener = void (*)(const char* utf8);
/// Installs the listener; null removes it.
void SetTextInputListener(TextInputListener listener);
TextInputListener GetTextInputListener();
/// Hands typed text to the listener; without one it is dropped.
void QuarnReportTextInput(const char* utf8);
