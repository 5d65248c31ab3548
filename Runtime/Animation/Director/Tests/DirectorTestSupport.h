// Shared pieces of the director tests: a started engine with a time manager over an injected clock, a test
// player whose time mode and update phase the test sets, and a node that records its frame callbacks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerLoopServices.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/TimeManager.h"

namespace DirectorTests
{
inline std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

/// A native node that records "<name>:prepare<frame id>" and "<name>:process".
class RecordingPlayable : public Playable
{
public:
    explicit RecordingPlayable(std::string nodeName) : name(std::move(nodeName)) {}
    void PrepareFrame(const FrameData& frame) override
    {
        Events().push_back(name + ":prepare" + std::to_string(frame.frameId));
    }
    void ProcessFrame(const FrameData&, DirectorPlayer*, int32_t) override { Events().push_back(name + ":process"); }
    /// Recording nodes stay on the main thread: the event list has no lock.
    bool CanRunInJob() const override { return false; }
    std::string name;
};

/// A player whose time mode and update phase the test chooses; it records topology changes.
class TestDirectorPlayer : public DirectorPlayer
{
public:
    TestDirectorPlayer(MemoryLabel label, ObjectCreationMode mode) : DirectorPlayer(label, mode) {}
    int32_t GetTimeUpdateMode() const override { return timeMode; }
    void ApplyUpdatePhase() override
    {
        if (m_Graph != nullptr)
            m_Graph->SetUpdatePhase(phase);
    }
    void GetPhaseCallbacks(dynamic_array<DirectorPhaseCallback>& callbacks) override
    {
        if (processFrames)
            DirectorPlayer::GetPhaseCallbacks(callbacks);
    }
    void OnGraphTopologyChanged(FrameData& frame, Playable*, int32_t) override
    {
        ++topologyChanges;
        flagsSeen = frame.flags;
    }

    int32_t timeMode = kDirectorTimePlayerScaled;
    int32_t phase = kDirectorPhaseUpdate;
    bool processFrames = true;
    int topologyChanges = 0;
    uint32_t flagsSeen = 0;
};

inline std::vector<std::string>& Logged()
{
    static std::vector<std::string> logged;
    return logged;
}

inline void RecordLogged(const char* message, const char*, LogType, bool)
{
    // The allocator's note on high addresses (sanitizer builds map memory there) is no director's doing.
    if (std::string_view(message).find("Using memoryadresses") == std::string_view::npos)
        Logged().emplace_back(message);
}

inline double& ClockNow()
{
    static double now = 100.0;
    return now;
}

inline double InjectedClock()
{
    return ClockNow();
}

class DirectorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClockNow() = 100.0;
        SetMonotonicClockSource(&InjectedClock);
        InstallPlayerDrivers();
        PlayerInitRuntime();
        InitializeEngineNoGraphics();
        m_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Time->ResetTime();
        SetManagerInSlot(kTimeManagerSlot, m_Time);
        m_Services.isDeviceValid = [] { return true; };
        SetPlayerLoopServices(&m_Services);
        Events().clear();
        Logged().clear();
        GetEngineEventCallbacks().logMessage.Register(&RecordLogged);
    }

    void TearDown() override
    {
        GetEngineEventCallbacks().logMessage.Unregister(&RecordLogged);
        for (Quarn::GameObject* go : m_Objects)
            DestroyObjectWithChecks(go, true);
        // The players' graphs are released; their nodes go before the director and its pool.
        for (Playable* node : m_Nodes)
            delete node;
        SetPlayerLoopServices(nullptr);
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        DestroyObjectWithChecks(m_Time, true);
        CleanupEngine();
        PlayerCleanupRuntime();
        SetMonotonicClockSource(nullptr);
    }

    /// A test player on a game object of its own.
    TestDirectorPlayer* NewPlayer()
    {
        Quarn::GameObject* go =
            static_cast<Quarn::GameObject*>(Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->SetName("Player");
        void* memory = AllocateLabelled(sizeof(TestDirectorPlayer), 16, kMemBaseObject, 0, "", __LINE__);
        auto* player = new (memory) TestDirectorPlayer(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(player);
        go->AddComponentInternal(player);
        m_Objects.push_back(go);
        return player;
    }

    /// Destroys the player's game object now.
    void DestroyPlayer(TestDirectorPlayer* player)
    {
        Quarn::GameObject* go = player->GetGameObjectPtr();
        std::erase(m_Objects, go);
        DestroyObjectWithChecks(go, true);
    }

    /// A recording node the fixture deletes.
    RecordingPlayable* Node(const char* name)
    {
        m_Nodes.push_back(new RecordingPlayable(name));
        return static_cast<RecordingPlayable*>(m_Nodes.back());
    }

    /// One player frame `seconds` after the last.
    void Frame(double seconds)
    {
        ClockNow() += seconds;
        PlayerLoop();
    }

    /// How many items of any phase list or callback group belong to `graph` (any graph for null).
    static size_t ItemsOf(const DirectorGraph* graph)
    {
        const DirectorManager& manager = GetDirectorManager();
        size_t count = 0;
        auto countIn = [&](const dynamic_array<GraphEvaluationItem>& items) {
            for (const GraphEvaluationItem& item : items)
                count += (graph == nullptr || item.graph == graph) ? 1 : 0;
        };
        for (int32_t phase = 0; phase < kDirectorPhaseCount; ++phase)
        {
            countIn(manager.GetParallelItems(phase));
            countIn(manager.GetMainThreadItems(phase));
            for (size_t g = 0; g < manager.GetCallbackGroupCount(phase); ++g)
                countIn(manager.GetCallbackGroupItems(phase, g));
        }
        return count;
    }

    TimeManager* m_Time = nullptr;
    PlayerLoopServices m_Services{};
    std::vector<Quarn::GameObject*> m_Objects;
    std::vector<Playable*> m_Nodes;
};
} // namespace DirectorTests
