// TimeManager: the frame and fixed-step clocks, their reset and pause rules, the stored settings and the
// class registration that makes the manager the object model's clock source.
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Services/EngineClocks.h"

namespace
{
/// The step of the first frame after a reset or a pause, before scaling.
constexpr float kNominalStep = 0.02f;
/// Below this real delta a frame still advances by this much (scaled).
constexpr float kMinimumStep = 0.00001f;

// Kept at file scope rather than in the manager, so ResetTime and a change of manager leave the
// requested rate as it is.
int32_t gTargetFrameRate = -1;

constexpr const char* kTimeScaleOutOfRange = "Time.timeScale is out of range. Needs to be between 0 and 100.";

// Looks the manager up on every call instead of keeping a pointer, so the installed clock source
// holds nothing that could outlive the manager.
EngineClocks ReadTimeManagerClocks()
{
    const TimeManager* time = GetTimeManager();
    if (time == nullptr)
        return EngineClocks{0.0, 0.0, 0.0, 0};
    return EngineClocks{time->GetFixedTime(), time->GetFrameTime(), time->GetCurTime(), time->GetFrameCount()};
}

void InitializeTimeManagerClass()
{
    InstallTimeManagerClockSource();
}

// Takes the callback installed by InitializeTimeManagerClass out again, so the object model does
// not keep calling it once the class is gone.
void CleanupTimeManagerClass()
{
    SetEngineClockSource(nullptr);
}
} // namespace

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // The member initializers have already run, so the fixed step is 0.02 here and the inverse
    // becomes 1 / 0.02 = 50.
    ResetTime();
}

TimeManager::~TimeManager() = default;

// Touches the stored settings only; the running clocks, counters and flags belong to ResetTime.
void TimeManager::Reset()
{
    GlobalGameManager::Reset();
    m_FixedTimestep = kDefaultFixedTimestep;
    m_MaximumTimestep = kDefaultMaximumTimestep;
    m_TimeScale = 1.0f;
}

void TimeManager::CheckConsistency()
{
    // A step that is no number would make the fixed-step loop endless; it gets the default.
    if (!std::isfinite(m_FixedTimestep))
        m_FixedTimestep = kDefaultFixedTimestep;
    m_FixedTimestep = std::clamp(m_FixedTimestep, 0.0001f, 10.0f);
    // Must follow the clamp above, since the maximum is compared with the corrected step: a stored
    // step of 20 becomes 10, and a maximum of 0.5 is then raised to 10.
    m_MaximumTimestep = std::max(m_MaximumTimestep, m_FixedTimestep);
    // A stored scale is held to the range scripts may set; outside it (NaN too) the scale is 1.
    if (!(m_TimeScale >= 0.0f && m_TimeScale <= 100.0f))
    {
        ErrorStringObject(kTimeScaleOutOfRange, GetInstanceID());
        m_TimeScale = 1.0f;
    }
}

// Rewrites the deltas derived from the step just loaded and leaves the fixed clock's time alone.
// The step is a divisor here, so it must not be zero.
void TimeManager::AwakeAfterLoad(int32_t)
{
    m_FixedTimeBlock.smoothDeltaTime = m_FixedTimestep;
    m_FixedTimeBlock.deltaTime = m_FixedTimestep;
    m_FixedTimeBlock.invDeltaTime = 1.0f / m_FixedTimestep;
}

void TimeManager::ResetTime()
{
    m_DynamicTime = TimeBlock{};
    m_FixedTimeBlock.time = m_FixedTimeBlock.lastTime = 0.0;
    m_FixedTimeBlock.deltaTime = m_FixedTimestep;
    m_FixedTimeBlock.invDeltaTime = 1.0f / m_FixedTimestep;
    m_ActiveTime = m_DynamicTime;
    m_InFixedTimeStep = false;
    m_FirstFrame = m_FirstFrameAfterReset = m_FirstFixedFrameAfterReset = true;
    m_FrameCount = m_RenderFrameCount = 0;
    // One clock reading serves both origins, so game time and real time start from the same
    // instant.
    m_ZeroTime = m_RealtimeOrigin = GetMonotonicSeconds();
    m_RealtimeThisFrame = m_UnscaledDeltaTime = m_SceneLoadOffset = 0.0;
}

// Runs in a fixed order: count the frame, measure real time, choose the new game time, derive the
// deltas from it, then publish the block to readers and rebase m_ZeroTime for the next frame.
void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;
    const double now = GetMonotonicSeconds();
    const double realtime = now - m_RealtimeOrigin;
    m_UnscaledDeltaTime = realtime - m_RealtimeThisFrame;
    m_RealtimeThisFrame = realtime;

    // The counters and real time have moved, but game time stands still for this frame.
    // m_FirstFrameAfterReset stays set, so the following frame takes the nominal step rather than
    // the real time spent in between.
    if (m_FirstFrame)
    {
        m_FirstFrame = false;
        return;
    }

    const double previous = m_DynamicTime.time;
    double next;
    if (m_FirstFrameAfterReset)
        next = previous + double(m_TimeScale * kNominalStep);
    else
    {
        // m_ZeroTime is the monotonic instant at which game time would have been 0, so delta is
        // the unscaled real time since the last advancing frame.
        const double elapsed = now - m_ZeroTime;
        const double delta = elapsed - previous;
        // Real time beyond the maximum is dropped, not caught up later: a 2 s stall at scale 1 and
        // a maximum of 1/3 advances the game by about 0.333 s.
        if (delta > double(m_MaximumTimestep))
            next = previous + double(m_MaximumTimestep * m_TimeScale);
        else if (delta < double(kMinimumStep))
            next = previous + double(m_TimeScale * kMinimumStep);
        else if (std::fabs(m_TimeScale - 1.0f) <= 0.000001f)
            next = elapsed;
        else
            next = previous + double(m_TimeScale * float(delta));
    }

    m_DynamicTime.lastTime = previous;
    m_DynamicTime.time = next;
    m_DynamicTime.deltaTime = float(next - previous);
    // With a scale of 0 the delta is 0, and the inverse falls back to 1 instead of dividing by
    // zero.
    m_DynamicTime.invDeltaTime = m_DynamicTime.deltaTime > kMinimumStep ? 1.0f / m_DynamicTime.deltaTime : 1.0f;

    // The weight climbs 0.2, 0.36, 0.488 towards 1, so k falls 1, 0.56, 0.41 towards 0.2. The
    // first sample is therefore taken whole, and later ones blend into a running average.
    m_DynamicTime.smoothingWeight = m_DynamicTime.smoothingWeight * 0.8f + 0.2f;
    const float k = 0.2f / m_DynamicTime.smoothingWeight;
    m_DynamicTime.smoothDeltaTime = (1.0f - k) * m_DynamicTime.smoothDeltaTime + k * m_DynamicTime.deltaTime;

    m_ActiveTime = m_DynamicTime;
    m_InFixedTimeStep = false;
    // Rebasing absorbs scaling and clamping. With now = 100 and next = 5 the zero is 95; a frame
    // at 100.016 then gives elapsed 5.016 and delta 0.016.
    m_ZeroTime = now - next;

    if (m_FirstFrameAfterReset)
    {
        // Clearing the weight makes the next frame's k equal 1 again, so the nominal step does not
        // linger in the smoothed delta.
        m_FirstFrameAfterReset = false;
        m_DynamicTime.smoothingWeight = 0.0f;
    }
}

// Meant to be called repeatedly after Update until it returns false. With a step of 0.02 and frame
// time 0.05, the calls after a reset run steps at 0, 0.02 and 0.04; then 0.06 lies past the frame
// and the loop ends.
bool TimeManager::StepFixedTime()
{
    const double next = m_FixedTimeBlock.time + double(m_FixedTimestep);
    if (next > m_DynamicTime.time && !m_FirstFixedFrameAfterReset)
    {
        // Readers go back to the frame clock before the loop ends, so code after it sees frame
        // time again.
        m_ActiveTime = m_DynamicTime;
        m_InFixedTimeStep = false;
        return false;
    }
    m_FixedTimeBlock.lastTime = m_FixedTimeBlock.time;
    // The first step after a reset runs at the current fixed time without advancing it.
    if (!m_FirstFixedFrameAfterReset)
        m_FixedTimeBlock.time = next;
    m_ActiveTime = m_FixedTimeBlock;
    m_InFixedTimeStep = true;
    m_FirstFixedFrameAfterReset = false;
    return true;
}

// Only arms the flag. The next advancing Update ignores the measured delta and rebases m_ZeroTime,
// so the length of a pause never enters game time.
void TimeManager::SetPause()
{
    m_FirstFrameAfterReset = true;
}

void TimeManager::OnSceneLoaded()
{
    // The offset is added to the active time: a load finishing at 12.5 stores -12.5, so time since
    // load reads 0 there.
    m_SceneLoadOffset = -m_DynamicTime.time;
    m_FirstFrame = true;
    m_FirstFrameAfterReset = true;
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale >= 0.0f && scale <= 100.0f)
        m_TimeScale = scale;
    else
        ErrorStringObject(kTimeScaleOutOfRange, GetInstanceID());
}

double TimeManager::GetRealtime() const
{
    return GetMonotonicSeconds() - m_RealtimeOrigin;
}

void TimeManager::SetFixedTime(double seconds)
{
    // Readers see a copy, so each direct write must be followed by RefreshActive to become
    // visible.
    m_FixedTimeBlock.time = seconds;
    RefreshActive();
}

void TimeManager::SetFrameTime(double seconds)
{
    m_DynamicTime.time = seconds;
    RefreshActive();
}

void TimeManager::SetInsideFixedStep(bool inside)
{
    m_InFixedTimeStep = inside;
    RefreshActive();
}

// The strings name the stored fields and must stay as they are for existing data to be found.
// Clocks and flags are not transferred.
template <class TransferFunction> void TimeManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.Transfer(m_FixedTimestep, "Fixed Timestep");
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
    transfer.Transfer(m_TimeScale, "m_TimeScale");
}

QUARN_DEFINE_OBJECT_TRANSFERS(TimeManager)

TimeManager* GetTimeManager()
{
    Object* manager = GetManagerBySlot(kTimeManagerSlot);
    // The slot yields a plain Object, so the class ID is checked before the unchecked downcast.
    if (manager == nullptr || manager->GetDynamicClassID() != TimeManager::kClassID)
        return nullptr;
    return static_cast<TimeManager*>(manager);
}

void InstallTimeManagerClockSource()
{
    SetEngineClockSource(&ReadTimeManagerClocks);
}

int32_t GetTargetFrameRate()
{
    return gTargetFrameRate;
}

void SetTargetFrameRate(int32_t rate)
{
    gTargetFrameRate = rate;
}

QUARN_REGISTER_CLASS(TimeManager, TimeManager, &InitializeTimeManagerClass, nullptr, &CleanupTimeManagerClass)
