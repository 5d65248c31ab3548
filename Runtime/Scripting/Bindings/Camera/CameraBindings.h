// The bindings of the managed Camera class: projection values, screen conversions, the camera lists and the
// pick rays of mouse events, answered by the camera component and the camera registry.
#pragma once

/// Registers every "QuarnEngine.Camera::" binding.
void RegisterCameraBindings();
/// Registers the "QuarnEngine.CullingGroup::" bindings (RegisterCameraBindings calls it).
void RegisterCullingGroupBindings();
