// A started kit for the tests: a counting allocator, a recording error callback, one scene over an
// optional one-worker dispatcher, and helpers for boxes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Foundation.h"
#include "Platform/PhysicsKit/Material.h"
#include "Platform/PhysicsKit/Physics.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"

namespace KitTest
{
// Counts blocks from two sides: live rises and falls, so zero means each block came back, while
// total only grows and shows that the allocator was used at all. Both are atomic, so calls from a
// dispatcher's worker keep the counts right.
class CountingAllocator final : public PhysicsKit::Allocator
{
public:
    void* Allocate(size_t size, const char*, const char*, int) override
    {
        ++live;
        ++total;
        return std::malloc(size);
    }
    void Deallocate(void* ptr) override
    {
        --live;
        std::free(ptr);
    }
    std::atomic<long> live{0}, total{0};
};

class RecordingErrors final : public PhysicsKit::ErrorCallback
{
public:
    void ReportError(PhysicsKit::ErrorCode, const char* message, const char*, int) override { messages.emplace_back(message); }
    std::vector<std::string> messages;
};

/// Runs each task on its one worker thread, or inline when it has none.
class WorkerDispatcher final : public PhysicsKit::CpuDispatcher
{
public:
    // The thread starts in the body, after the members are constructed, because Loop takes the
    // mutex and reads the queue at once.
    explicit WorkerDispatcher(bool threaded)
    {
        if (threaded)
            m_Thread = std::thread([this] { Loop(); });
    }
    ~WorkerDispatcher() override
    {
        {
            // Set under the mutex, so the worker cannot test its condition, miss the flag and then
            // wait for a notice already given.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
        }
        m_Cv.notify_all();
        // Tasks still queued run before the join returns, as Loop leaves only on an empty queue.
        if (m_Thread.joinable())
            m_Thread.join();
    }
    void SubmitTask(PhysicsKit::Task& task) override
    {
        ++submitted;
        if (!m_Thread.joinable())
        {
            // Inline, the task has run and been released by the time SubmitTask returns. It is not
            // touched after Release, where it may go back to a pool.
            task.Run();
            task.Release();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // The queue holds a bare pointer, so the submitter keeps the task alive until its
            // Release.
            m_Queue.push_back(&task);
        }
        m_Cv.notify_all();
    }
    uint32_t GetWorkerCount() const override { return m_Thread.joinable() ? 1 : 0; }
    std::atomic<int> submitted{0};

private:
    void Loop()
    {
        for (;;)
        {
            PhysicsKit::Task* task;
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                // The condition covers spurious wakes and a task queued before the wait began.
                m_Cv.wait(lock, [this] { return m_Stop || !m_Queue.empty(); });
                // An empty queue here means that stop was requested.
                if (m_Queue.empty())
                    return;
                task = m_Queue.front();
                m_Queue.pop_front();
            }
            // Run outside the lock, so a running task blocks no submitter and may submit another
            // itself.
            task->Run();
            task->Release();
        }
    }
    std::mutex m_Mutex;
    std::condition_variable m_Cv;
    std::deque<PhysicsKit::Task*> m_Queue;
    bool m_Stop = false;
    std::thread m_Thread;
};

// Keeps the reports of successive steps in order, with the thread of each call. Nothing is locked:
// the tests read the vectors on the thread that fetches the results, where the calls are expected
// too.
class RecordingEvents final : public PhysicsKit::SimulationEventCallback
{
public:
    void OnContact(const PhysicsKit::ContactPair* pairs, uint32_t count) override
    {
        threads.push_back(std::this_thread::get_id());
        contacts.insert(contacts.end(), pairs, pairs + count);
    }
    void OnTrigger(const PhysicsKit::TriggerPair* pairs, uint32_t count) override
    {
        threads.push_back(std::this_thread::get_id());
        triggers.insert(triggers.end(), pairs, pairs + count);
    }
    std::vector<PhysicsKit::ContactPair> contacts;
    std::vector<PhysicsKit::TriggerPair> triggers;
    std::vector<std::thread::id> threads;
};

class Kit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        foundation = PhysicsKit::CreateFoundation(PhysicsKit::KitVersion, allocator, errors);
        ASSERT_NE(foundation, nullptr);
        physics = PhysicsKit::CreatePhysics(PhysicsKit::KitVersion, foundation, {});
        ASSERT_NE(physics, nullptr);
        material = physics->CreateMaterial(0.6f, 0.6f, 0);
    }
    void TearDown() override
    {
        // Physics goes first because it was created on the foundation. Scenes and actors a test
        // leaves behind are left to this call.
        PhysicsKit::ReleasePhysics(physics);
        PhysicsKit::ReleaseFoundation(foundation);
    }
    PhysicsKit::Scene& MakeScene(PhysicsKit::FilterShader shader = PhysicsKit::DefaultFilterShader,
                                 PhysicsKit::CpuDispatcher* dispatcher = nullptr)
    {
        PhysicsKit::SceneDesc desc;
        desc.gravity = {0, -9.81f, 0};
        desc.filterShader = shader;
        desc.cpuDispatcher = dispatcher;
        desc.simulationEventCallback = &events;
        return *physics->CreateScene(desc);
    }
    // A cube of side 1 centred on `at`. No mass is set here, and the contact test counts on a mass
    // of 1.
    PhysicsKit::RigidDynamic& Box(PhysicsKit::Scene& scene, PhysicsKit::Vec3 at, uint32_t flags = PhysicsKit::ShapeFlag::Simulation)
    {
        auto* body = physics->CreateRigidDynamic({{}, at});
        body->AttachShape(*physics->CreateBoxShape({0.5f, 0.5f, 0.5f}, *material, flags));
        scene.AddActor(*body);
        return *body;
    }
    // The centre at -0.5 with a half height of 0.5 puts the top face at y = 0, so a Box at y = 0.5
    // starts exactly touching it.
    PhysicsKit::RigidStatic& Ground(PhysicsKit::Scene& scene, uint32_t flags = PhysicsKit::ShapeFlag::Simulation)
    {
        auto* ground = physics->CreateRigidStatic({{}, {0, -0.5f, 0}});
        ground->AttachShape(*physics->CreateBoxShape({10, 0.5f, 10}, *material, flags));
        scene.AddActor(*ground);
        return *ground;
    }
    static void Step(PhysicsKit::Scene& scene, int steps, float dt = 0.02f)
    {
        for (int i = 0; i < steps; ++i)
        {
            // Each step is fetched before the next, since Simulate refuses a second step while one
            // is pending. A failed assertion leaves only this helper, not the calling test.
            ASSERT_TRUE(scene.Simulate(dt));
            ASSERT_TRUE(scene.FetchResults(true));
        }
    }

    CountingAllocator allocator;
    RecordingErrors errors;
    RecordingEvents events;
    PhysicsKit::Foundation* foundation = nullptr;
    PhysicsKit::Physics* physics = nullptr;
    PhysicsKit::Material* material = nullptr;
};
} // namespace KitTest
