// PreloadManagerOperation: an asynchronous operation the preload manager runs: its heavy part on the loading
// thread, its completion on the main thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Loading/AsyncOperation.h"

class PreloadManagerOperation : public AsyncOperation
{
public:
    enum State : int32_t
    {
        /// Queued, or being performed on the loading thread.
        kQueued = 0,
        /// Performed; waiting for its completion on the main thread.
        kPerformed = 1,
        kDone = 2,
    };

    bool IsDone() const override { return GetState() == kDone; }
    float GetProgress() const override { return m_Progress.load(std::memory_order_acquire); }
    int32_t GetPriority() const override { return m_Priority.load(std::memory_order_acquire); }
    void SetPriority(int32_t priority) override { m_Priority.store(priority, std::memory_order_release); }

    /// Runs on the loading thread.
    virtual void Perform() = 0;
    /// Main thread, every step while the operation heads the processing list (also while it is still being
    /// performed): may do part of the main-thread work within the budget; true when completion may run now.
    virtual bool CanIntegrate(int32_t budgetMs) { return true; }
    virtual void CompleteOnMainThread() {}
    /// True makes the next per-frame step drain the whole queue at once.
    virtual bool ForcesSynchronousCompletion() const { return false; }
    /// False makes the loading thread wait after Perform until the main thread has completed the operation.
    virtual bool LoadingThreadMayContinue() const { return true; }

    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    /// Written with a full barrier: 1 by the loading thread, 2 by the main thread.
    void SetState(int32_t state) { m_State.store(state, std::memory_order_seq_cst); }

protected:
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_release); }

private:
    std::atomic<int32_t> m_State{kQueued};
    std::atomic<int32_t> m_Priority{0};
    std::atomic<float> m_Progress{0.0f};
};
