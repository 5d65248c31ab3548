// CompletionTask: the task the physics kit runs when a scene's step is over. The stepping code arms it before
// the step and polls its done flag while the main thread runs queued jobs; a job worker (or the main thread)
// sets the flag.
#pragma once

#include <atomic>

#include "Platform/PhysicsKit/Tasks.h"

namespace PhysicsKit
{
class Scene;
}

class CompletionTask final : public PhysicsKit::Task
{
public:
    /// Ready for the next step of `scene`: not done.
    void Arm(PhysicsKit::Scene* scene)
    {
        m_Scene = scene;
        m_Done.store(false, std::memory_order_release);
    }
    void Run() override { m_Done.store(true, std::memory_order_release); }
    const char* GetName() const override { return "Completion Task"; }
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    PhysicsKit::Scene* GetScene() const { return m_Scene; }

private:
    std::atomic<bool> m_Done{false};
    PhysicsKit::Scene* m_Scene = nullptr;
};
