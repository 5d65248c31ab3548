// InputSources: what the shell's sensors and views report to the scripts' input queries: the touches
// published for this frame, the connected controllers, the last accelerometer sample, the view's
// multiple-touch switch and the gyroscope switch. On this platform nothing fills the touch table or the
// controller list but the shell's events (and tests), so both are empty otherwise. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

/// One touch as the scripts' Touch value lays it out (68 bytes, copied unchanged).
struct TouchRecord
{
    int32_t fingerId;
    float position[2];
    float rawPosition[2];
    float positionDelta[2];
    float timeDelta;
    int32_t tapCount;
    int32_t phase;
    int32_t type;
    float pressure;
    float maximumPossiblePressure;
    float radius;
    float radiusVariance;
    float altitudeAngle;
    float azimuthAngle;
};
static_assert(sizeof(TouchRecord) == 68, "the scripts' Touch value is 68 bytes");

/// Replaces this frame's touches (at most kMaxPublishedTouches are kept); null or 0 clears them.
inline constexpr size_t kMaxPublishedTouches = 128;
void PublishTouches(const TouchRecord* touches, size_t count);
/// Number of touches published for this frame.
int32_t GetTouchCount();
/// Copies the touch at the index; false for an index outside 0..count-1 or a null destination.
bool GetTouchRecord(int32_t index, TouchRecord* destination);

/// What the shell's game-controller module answers: the pads' poll, once per frame after the touches, and
/// the connected pads' count and names (each written into a zeroed buffer of `size` bytes).
struct JoystickServices
{
    void (*update)();
    int32_t (*count)();
    void (*name)(int32_t index, char* buffer, int32_t size);
};
/// Null: no poll, and the names set with SetConnectedControllers.
void SetJoystickServices(const JoystickServices* services);
/// Runs the shell's pads' poll (nothing without the module).
void PollJoysticks();

/// Replaces the connected controllers' names when the shell's module is not installed (tests).
void SetConnectedControllers(const std::vector<std::string>& names);
/// Clears the list and appends one name per connected controller, each cut to 127 bytes.
void GetJoystickNames(std::vector<std::string>& names);

/// The input lock: the accelerometer sample is written on the motion sensors' thread and read on the main
/// thread under it.
std::recursive_mutex& GetInputLock();
/// The last accelerometer sample (zero until one is reported); both take the input lock.
void GetLastAcceleration(float out[3]);
void SetLastAcceleration(const float sample[3]);

bool IsMultiTouchEnabled();
void SetMultiTouchEnabled(bool enabled);

/// The gyroscope of this platform: index 0.
int32_t GetMainGyroIndex();
/// Starts (or stops) the gyroscope updates of that index; other indices are ignored.
void SetGyroEnabled(int32_t index, bool enabled);
bool IsGyroEnabled(int32_t index);
