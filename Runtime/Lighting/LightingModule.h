// Starting and stopping the lighting library: the renderer scene, and the scene culling, forward lights and
// render-node materials it installs into the layers below.
#pragma once

/// Creates the renderer scene and installs the services; a second call does nothing.
void StartLighting();
/// Removes the services and destroys the renderer scene.
void StopLighting();
/// The frame's early pass: the renderer scene's became-invisible notices.
void LightingFrameStart();
/// The frame's last pass: the intermediate renderers are dropped.
void LightingFrameEnd();
