// GUI windows on the managed side: the window internal calls of GUI and GUILayoutUtility, and the calls the
// window list makes to draw a window's background and run its function through "GUI"."CallWindowDelegate".
#pragma once

/// Enters the window calls in the internal-call table.
void RegisterGUIWindowBindings();
/// Installs the window list's calls (the module's start) or removes them (its end).
void InstallGUIWindowCalls(bool install);
/// Forgets the managed members found for windows (the domain's class look-ups are cleared).
void DropGUIWindowHooks();
