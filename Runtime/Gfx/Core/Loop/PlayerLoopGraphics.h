// The graphics steps of the player loop over the global device: the validity checks, the upload settings,
// the render-texture pool's frame, the frame's begin, end and present, and the device's end-of-frame
// maintenance. Without a device every step does nothing and the device counts as valid.
#pragma once

struct PlayerLoopServices;

/// Fills the graphics members of `services` with the steps below.
void FillPlayerLoopGraphicsServices(PlayerLoopServices& services);

bool PlayerLoopDeviceIsValid();
bool PlayerLoopHandleInvalidDevice();
void PlayerLoopSetAsyncUploadSettings(int timeSliceMs, int bufferSizeMB);
void PlayerLoopReleaseTempRenderTextures();
void PlayerLoopBeginRenderFrame();
bool PlayerLoopGetSRGBWrite();
void PlayerLoopSetSRGBWrite(bool enable);
void PlayerLoopFinishRenderFrame();
void PlayerLoopEndDeviceFrame();
void PlayerLoopPresentDeviceFrame();
void PlayerLoopDeviceMaintenance(int frameIndex);
