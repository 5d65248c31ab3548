/*
 * Hands image-filter adds and removes to a hook table held in an atomic pointer. The release store
 * pairs with the acquire loads, so a thread that sees the pointer also sees the table contents
 * written before installation.
 */
#include "Runtime/Camera/Interface/ImageFilters.h"

#include <atomic>

namespace
{
std::atomic<const CameraImageFilterHooks*> gHooks{nullptr};
} // namespace

void SetCameraImageFilterHooks(const CameraImageFilterHooks* hooks)
{
    gHooks.store(hooks, std::memory_order_release);
}

void AddCameraImageFilter(Object& camera, const ImageFilter& filter)
{
    // Loaded once, so the tests and the call use the same table even if another is installed
    // meanwhile.
    const CameraImageFilterHooks* hooks = gHooks.load(std::memory_order_acquire);
    if (hooks != nullptr && hooks->addImageFilter != nullptr)
        hooks->addImageFilter(camera, filter);
}

void RemoveCameraImageFilter(Object& camera, const ImageFilter& filter)
{
    const CameraImageFilterHooks* hooks = gHooks.load(std::memory_order_acquire);
    if (hooks != nullptr && hooks->removeImageFilter != nullptr)
        hooks->removeImageFilter(camera, filter);
}
