// TimeManager: the global manager holding the engine's clocks (fixed-step, frame and script time) and the
// frame count, reached through GetTimeManager. Its class initialization makes it the object model's clock
// source (delayed calls are timed against it).
#pragma once

#include <cstdint>

#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"

class TimeManager : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(TimeManager, GlobalGameManager)

public:
    TimeManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    /// The fixed-step clock: the time of the current fixed step, in seconds.
    double GetFixedTime() const { return m_FixedTime; }
    /// The frame clock: the time of the current frame, in seconds.
    double GetFrameTime() const { return m_FrameTime; }
    /// The time scripts read: the fixed-step clock while the fixed-step loop runs, the frame clock otherwise.
    double GetCurTime() const { return m_InsideFixedStep ? m_FixedTime : m_FrameTime; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    bool IsInsideFixedStep() const { return m_InsideFixedStep; }

    // Written by the player loop's time step.
    void SetFixedTime(double seconds) { m_FixedTime = seconds; }
    void SetFrameTime(double seconds) { m_FrameTime = seconds; }
    void SetFrameCount(int32_t frameCount) { m_FrameCount = frameCount; }
    /// True from the start of the fixed-step loop to its end.
    void SetInsideFixedStep(bool inside) { m_InsideFixedStep = inside; }

    /// Records that a level finished loading: the next frame's timing starts from there.
    void MarkLevelLoaded() { m_LevelLoaded = true; }
    /// Whether a level finished loading since the time step last asked; clears the mark.
    bool TakeLevelLoadedMark()
    {
        const bool marked = m_LevelLoaded;
        m_LevelLoaded = false;
        return marked;
    }

private:
    double m_FixedTime = 0.0;
    double m_FrameTime = 0.0;
    int32_t m_FrameCount = 0;
    bool m_InsideFixedStep = false;
    bool m_LevelLoaded = false;
};

/// The time manager of its manager-context slot; null when none is loaded.
TimeManager* GetTimeManager();

/// Makes the time manager of its slot the object model's clock source (all zero while none is loaded).
void InstallTimeManagerClockSource();
