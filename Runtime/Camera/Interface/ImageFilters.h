// Image filters: a behaviour's post-processing step that a camera runs on its rendered image, and the
// camera operations that add and remove one, installed by the camera module.
#pragma once

class Behaviour;
class Object;

/// (behaviour, source texture, destination texture).
using ImageFilterCallback = void (*)(Behaviour* behaviour, Object* source, Object* destination);

struct ImageFilter
{
    Behaviour* behaviour = nullptr;
    ImageFilterCallback callback = nullptr;
    /// The filter turns HDR input into LDR output.
    bool transformsToLDR = false;
    /// The filter runs before the transparent objects are drawn.
    bool opaque = false;
};

/// The camera module's operations on a camera object (ClassID 20).
struct CameraImageFilterHooks
{
    void (*addImageFilter)(Object& camera, const ImageFilter& filter);
    /// Removes the filters of the filter's behaviour and callback.
    void (*removeImageFilter)(Object& camera, const ImageFilter& filter);
};

/// Installs the camera module's operations; null removes them.
void SetCameraImageFilterHooks(const CameraImageFilterHooks* hooks);
/// Adds or removes a filter through the installed operations; nothing without them.
void AddCameraImageFilter(Object& camera, const ImageFilter& filter);
void RemoveCameraImageFilter(Object& camera, const ImageFilter& filter);
