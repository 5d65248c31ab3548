// GIPreview: the process-wide record of the realtime GI preview, made with the runtime statics, and the
// camera's after-render hook over it. Nothing selects a renderer or turns on cycling, so the hook never draws.
#pragma once

#include <cstdint>

class GIPreview
{
public:
    /// Whether the record exists (between the runtime statics' creation and destruction).
    static bool IsAvailable();
    static GIPreview& Get();
    /// Returns at once without a GI runtime, and draws nothing while no renderer is selected.
    static void OnCameraRendered(GIPreview& preview);

    int32_t GetSelectedRenderer() const { return m_SelectedRenderer; }
    bool IsAutoCycling() const { return m_AutoCycling; }

private:
    int32_t m_SelectedRenderer = 0;
    bool m_AutoCycling = false;
};

/// Has the runtime statics make and free the record and installs the camera's hook (once a process).
void RegisterGIPreview();
