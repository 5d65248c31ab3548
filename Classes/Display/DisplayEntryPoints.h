// The display manager's plain entry points for the engine and other shell code, and the installation of the
// engine's display services over them.
#pragma once

class GLContext;
class Screen;

int QuarnGetDisplayCount();
int QuarnIsDisplayAvailable(Screen* screen);
/// Makes the screen's display ready to render (view and surface at the system size when missing) and
/// writes its target size; 0 x 0 for a screen without a connection.
void QuarnActivateDisplay(Screen* screen, int* width, int* height);
/// The main display record's context; null without a GLES record.
GLContext* QuarnGetMainDisplayContextGLES();

/// Installs the engine's display services (screens, availability, activation, start of frame).
void InstallShellDisplayServices();
