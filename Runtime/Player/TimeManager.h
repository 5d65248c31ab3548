// TimeManager: the global manager that owns game time: the scaled frame clock scripts see, the fixed-step
// clock of physics and FixedUpdate, real time, the frame counters and the smoothed frame delta. The player
// loop advances it once per frame and steps its fixed clock; its class initialization makes it the object
// model's clock source (delayed calls are timed against it).
#pragma once

#include <cstdint>

#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"

class TimeManager : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(TimeManager, GlobalGameManager)

public:
    /// One clock: the dynamic (per frame), the fixed and the active copy readers see share this layout.
    struct TimeBlock
    {
        double time = 0.0;
        double lastTime = 0.0;
        float deltaTime = 0.02f;
        float smoothDeltaTime = 0.0f;
        float smoothingWeight = 0.0f;
        float invDeltaTime = 50.0f;
    };

    static constexpr float kDefaultFixedTimestep = 0.02f;
    static constexpr float kDefaultMaximumTimestep = 1.0f / 3.0f;

    TimeManager(MemoryLabel label, ObjectCreationMode mode);
    ~TimeManager() override;

    /// The three stored defaults.
    void Reset() override;
    /// Clamps the fixed step into [0.0001, 10] (one that is not finite becomes the default), raises the maximum
    /// step to at least the fixed step and puts a scale outside [0, 100] back to 1, logging the range error.
    void CheckConsistency() override;
    /// The fixed clock's smoothed delta and inverse delta follow the fixed step.
    void AwakeAfterLoad(int32_t mode) override;

    /// Zeroes every clock and arms the three first-frame flags.
    void ResetTime();
    /// Advances the frame clock; once per frame, first step of the player loop.
    void Update();
    /// One fixed step when one is due (the active clock becomes the fixed one); false ends the fixed loop.
    bool StepFixedTime();
    /// The next frame advances by one nominal step (0.02 x scale); on every pause change.
    void SetPause();
    /// A scene load completed: time since scene load restarts and the next frame does not advance.
    void OnSceneLoaded();
    /// Stores scales in [0, 100]; any other value (NaN included) logs an error and keeps the scale.
    void SetTimeScale(float scale);
    /// Monotonic seconds since the last reset.
    double GetRealtime() const;

    float GetTimeScale() const { return m_TimeScale; }
    float GetFixedTimestep() const { return m_FixedTimestep; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    void SetFixedTimestep(float step) { m_FixedTimestep = step; }
    void SetMaximumTimestep(float step) { m_MaximumTimestep = step; }

    const TimeBlock& GetActiveTime() const { return m_ActiveTime; }
    const TimeBlock& GetDynamicTime() const { return m_DynamicTime; }
    const TimeBlock& GetFixedTimeBlock() const { return m_FixedTimeBlock; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    double GetRealtimeThisFrame() const { return m_RealtimeThisFrame; }
    double GetTimeSinceSceneLoad() const { return m_ActiveTime.time + m_SceneLoadOffset; }
    int32_t GetRenderFrameCount() const { return m_RenderFrameCount; }

    /// The fixed-step clock: the time of the current fixed step, in seconds.
    double GetFixedTime() const { return m_FixedTimeBlock.time; }
    /// The frame clock: the time of the current frame, in seconds.
    double GetFrameTime() const { return m_DynamicTime.time; }
    /// The time scripts read: the fixed-step clock inside the fixed-step loop, the frame clock otherwise.
    double GetCurTime() const { return m_ActiveTime.time; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    bool IsInsideFixedStep() const { return m_InFixedTimeStep; }

    // Direct writes of the clocks, for code that drives time by hand (tools, tests of timed calls).
    void SetFixedTime(double seconds);
    void SetFrameTime(double seconds);
    /// The unscaled clock of the current frame.
    void SetRealtimeThisFrame(double seconds) { m_RealtimeThisFrame = seconds; }
    void SetFrameCount(int32_t frameCount) { m_FrameCount = frameCount; }
    /// Stores the scale unchecked, as stored data may hold it (CheckConsistency brings it into range).
    void SetStoredTimeScale(float scale) { m_TimeScale = scale; }
    void SetInsideFixedStep(bool inside);

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

private:
    void RefreshActive() { m_ActiveTime = m_InFixedTimeStep ? m_FixedTimeBlock : m_DynamicTime; }

    float m_FixedTimestep = kDefaultFixedTimestep;
    float m_MaximumTimestep = kDefaultMaximumTimestep;
    float m_TimeScale = 1.0f;

    TimeBlock m_DynamicTime;
    TimeBlock m_FixedTimeBlock;
    TimeBlock m_ActiveTime;
    bool m_FirstFrame = true;
    bool m_FirstFrameAfterReset = true;
    bool m_FirstFixedFrameAfterReset = true;
    bool m_InFixedTimeStep = false;
    int32_t m_FrameCount = 0;
    int32_t m_RenderFrameCount = 0;
    double m_ZeroTime = 0.0;
    double m_RealtimeOrigin = 0.0;
    double m_SceneLoadOffset = 0.0;
    double m_RealtimeThisFrame = 0.0;
    double m_UnscaledDeltaTime = 0.0;
};

/// The time manager of its manager-context slot; null when none is loaded.
TimeManager* GetTimeManager();

/// Makes the time manager of its slot the object model's clock source (all zero while none is loaded).
void InstallTimeManagerClockSource();

/// The frame rate the game asks for; -1 (the default) for none. The shell derives its frame interval from it.
int32_t GetTargetFrameRate();
void SetTargetFrameRate(int32_t rate);
