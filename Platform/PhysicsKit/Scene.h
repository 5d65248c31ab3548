// A scene: the actors that simulate together, its gravity, filter function and dispatcher. A step runs as a
// kit task through the dispatcher and ends with the caller's completion task; the touch reports it gathers
// reach the event callback only inside FetchResults, on the caller's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/PhysicsKit/Tasks.h"
#include "Platform/PhysicsKit/Types.h"

namespace PhysicsKit
{
class Foundation;
class RigidActor;
class Shape;
class SceneBackend;

/// What a filter function knows of each shape besides its filter data.
namespace FilterObject
{
constexpr uint32_t Static = 0, Dynamic = 1, Kinematic = 16, Trigger = 32;
}

/// Asked once per new candidate pair; answers FilterFlag bits and sets the pair's PairFlag bits.
using FilterShader = uint32_t (*)(uint32_t attributes0, FilterData data0, uint32_t attributes1, FilterData data1,
                                  uint32_t& pairFlags, const void* constantBlock, uint32_t constantBlockSize);

/// The default: triggers report found and lost, every other pair resolves.
uint32_t DefaultFilterShader(uint32_t attributes0, FilterData data0, uint32_t attributes1, FilterData data1,
                             uint32_t& pairFlags, const void* constantBlock, uint32_t constantBlockSize);

namespace PairReport
{
constexpr uint32_t DeletedShape0 = 1, DeletedShape1 = 2;
}
namespace PairHeaderReport
{
constexpr uint32_t DeletedActor0 = 1, DeletedActor1 = 2;
}

struct ContactPoint
{
    Vec3 position, normal;
    float impulse = 0, separation = 0;
};

struct ContactPair
{
    RigidActor* actors[2] = {};
    Shape* shapes[2] = {};
    uint32_t events = 0; ///< PairFlag notify bits
    uint32_t flags = 0;  ///< PairReport bits
    uint32_t headerFlags = 0; ///< PairHeaderReport bits
    std::vector<ContactPoint> points;
};

struct TriggerPair
{
    Shape* triggerShape = nullptr;
    RigidActor* triggerActor = nullptr;
    Shape* otherShape = nullptr;
    RigidActor* otherActor = nullptr;
    uint32_t status = 0; ///< NotifyTouchFound or NotifyTouchLost
    uint32_t flags = 0;  ///< PairReport bits
};

class SimulationEventCallback
{
public:
    virtual ~SimulationEventCallback() = default;
    virtual void OnContact(const ContactPair* pairs, uint32_t count) = 0;
    virtual void OnTrigger(const TriggerPair* pairs, uint32_t count) = 0;
};

struct SceneDesc
{
    Vec3 gravity;
    FilterShader filterShader = DefaultFilterShader;
    const void* filterShaderData = nullptr;
    uint32_t filterShaderDataSize = 0;
    CpuDispatcher* cpuDispatcher = nullptr;
    uint32_t flags = 0;
    float bounceThreshold = 2;
    SimulationEventCallback* simulationEventCallback = nullptr;
};

class Scene
{
public:
    explicit Scene(const SceneDesc& desc);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Vec3 GetGravity() const { return m_Gravity; }
    void SetGravity(const Vec3& gravity);
    float GetBounceThreshold() const { return m_BounceThreshold; }
    void SetBounceThreshold(float value) { m_BounceThreshold = value; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetSimulationEventCallback(SimulationEventCallback* callback) { m_Callback = callback; }
    SimulationEventCallback* GetSimulationEventCallback() const { return m_Callback; }
    CpuDispatcher* GetCpuDispatcher() const { return m_Dispatcher; }

    /// False for an actor already in a scene.
    bool AddActor(RigidActor& actor);
    void RemoveActor(RigidActor& actor);
    uint32_t GetNbActors(ActorType type) const;
    uint32_t GetActors(ActorType type, RigidActor** out, uint32_t capacity) const;

    /// Starts a step; the completion task (if any) runs when it is over. False while one is running.
    bool Simulate(float dt, Task* completion = nullptr);
    bool CheckResults() const;
    /// Waits for the step (when blocking), then delivers its reports on this thread. False if none finished.
    bool FetchResults(bool block = true);

    /// How many times the filter function has been asked since the scene was made.
    uint64_t GetFilterCallCount() const { return m_FilterCalls; }

    // Calls of the actors.
    void ActorMoved(RigidActor& actor);
    void ActorShapesChanged(RigidActor& actor);
    void ShapeRemoved(RigidActor& actor, Shape& shape);
    void ApplyGravity(RigidActor& actor);

    // Calls of the backend.
    struct PairState
    {
        uint32_t filterFlags = 0, pairFlags = 0;
        bool trigger = false, seen = false, touching = false;
        Shape* shapes[2] = {};
    };
    PairState& Pair(RigidActor& a, RigidActor& b);
    void StepTask();

private:
    class StepRunner;
    void GatherReports();
    void ForgetActor(RigidActor& actor, bool deleted);
    void Report(PairState& state, RigidActor& a, RigidActor& b, uint32_t event, uint32_t flags, uint32_t header,
                std::vector<ContactPoint> points);

    Vec3 m_Gravity;
    FilterShader m_Shader;
    std::vector<uint8_t> m_ShaderData;
    CpuDispatcher* m_Dispatcher;
    uint32_t m_Flags;
    float m_BounceThreshold;
    SimulationEventCallback* m_Callback;
    std::unique_ptr<SceneBackend> m_Backend;
    std::unique_ptr<StepRunner> m_Runner;
    std::vector<RigidActor*> m_Actors;
    struct PairKeyHash
    {
        size_t operator()(const std::pair<RigidActor*, RigidActor*>& key) const
        {
            return std::hash<void*>()(key.first) * 31 + std::hash<void*>()(key.second);
        }
    };
    std::unordered_map<std::pair<RigidActor*, RigidActor*>, PairState, PairKeyHash> m_Pairs;
    std::vector<ContactPair> m_ContactReports;
    std::vector<TriggerPair> m_TriggerReports;
    uint64_t m_FilterCalls = 0;
    float m_StepDt = 0;
    bool m_Running = false;
};
} // namespace PhysicsKit
