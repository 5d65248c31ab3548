// MainDisplaySurface: the main display's surface as the GL back end sees it: a framebuffer with a colour and a
// depth-stencil renderbuffer, made in the shell's context by CreateMasterGraphicsContext.
#pragma once

/// Size of the main display's surface in pixels; set before the surface is made (64 x 64 until then).
/// Values below 1 are taken as 1.
void QuarnSetMainDisplaySize(int width, int height);
void QuarnGetMainDisplaySize(int& width, int& height);

/// The GL framebuffer of the main display's surface; 0 before CreateMasterGraphicsContext made it.
unsigned QuarnGetMainDisplayFramebuffer();

/// Makes the surface's framebuffer and renderbuffers in the current context; false when they could not be
/// made or the framebuffer is incomplete (the reason goes to the context error text).
bool CreateMainDisplaySurface();
/// Deletes the surface's GL objects in the current context.
void DestroyMainDisplaySurface();
