/*
 * Ties the lifetime of one heap record to the runtime statics and reaches it from a camera hook.
 * RegisterGIPreview sets up both.
 */
#include "Runtime/GI/Updates/GIPreview.h"

#include "Runtime/Camera/Rendering/CameraAfterRenderHook.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/GI/Runtime/RealtimeGIManager.h"

namespace
{
GIPreview* gPreview = nullptr;

void CreatePreview(void*)
{
    // A second call keeps the existing record.
    if (gPreview == nullptr)
        gPreview = new GIPreview();
}

void DestroyPreview(void*)
{
    delete gPreview;
    gPreview = nullptr;
}

void AfterCameraRender(Camera&)
{
    // The hook stays installed after the record is destroyed, so this test must come before Get
    // dereferences the pointer.
    if (GIPreview::IsAvailable())
        GIPreview::OnCameraRendered(GIPreview::Get());
}
} // namespace

bool GIPreview::IsAvailable()
{
    return gPreview != nullptr;
}

GIPreview& GIPreview::Get()
{
    return *gPreview;
}

void GIPreview::OnCameraRendered(GIPreview& preview)
{
    // No runtime, or no renderer selected (nothing selects one): nothing to show.
    if (GetRealtimeGIManager() == nullptr || preview.m_SelectedRenderer == 0)
        return;
}

void RegisterGIPreview()
{
    // The static's initialiser runs once, however often this function is called.
    static const bool registered = (RegisterRuntimeStatic(&CreatePreview, &DestroyPreview, 0, nullptr),
                                    SetCameraAfterRenderHook(&AfterCameraRender), true);
    (void)registered;
}
