// The director over real player frames: the nine hooks at their places in the frame, the time modes and the
// fixed-step graphs, topology changes, Play twice, binding errors, and a player destroyed after its mode and
// phase changed leaving no item behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "Runtime/Animation/Director/Tests/DirectorTestSupport.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

using namespace DirectorTests;

namespace
{
/// The director's hooks as installed, each wrapped to record its name first.
PlayerLoopHooks gDirectorHooks;

#define DIRECTOR_WRAP(field)                                                                                     \
    hooks.field = [] {                                                                                             \
        Events().push_back(#field);                                                                                \
        gDirectorHooks.field();                                                                                    \
    }

void WrapDirectorHooks()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    gDirectorHooks = hooks;
    DIRECTOR_WRAP(directorPrepareFrame);
    DIRECTOR_WRAP(directorFixedUpdate);
    DIRECTOR_WRAP(directorStage0);
    DIRECTOR_WRAP(directorStage1);
    DIRECTOR_WRAP(directorStage2);
    DIRECTOR_WRAP(directorStage3);
    DIRECTOR_WRAP(directorStage4);
    DIRECTOR_WRAP(directorStage5);
    DIRECTOR_WRAP(directorStage6);
}

using DirectorPlayerTest = DirectorFixture;
} // namespace

TEST_F(DirectorPlayerTest, EveryPhaseRunsAtItsPlaceInTheFrame)
{
    const PlayerLoopHooks& installed = GetPlayerLoopHooks();
    ASSERT_NE(installed.directorPrepareFrame, nullptr);
    ASSERT_NE(installed.directorFixedUpdate, nullptr);
    ASSERT_NE(installed.directorStage6, nullptr);
    WrapDirectorHooks();

    std::vector<TestDirectorPlayer*> players;
    for (int32_t phase = 0; phase < kDirectorPhaseCount; ++phase)
    {
        TestDirectorPlayer* player = NewPlayer();
        player->phase = phase;
        player->processFrames = false;
        player->Play(Node(("phase" + std::to_string(phase)).c_str()), nullptr);
        players.push_back(player);
    }
    // Warm-up frames, then one frame of exactly one fixed step.
    Frame(0.02);
    Frame(0.02);
    m_Time->SetFixedTimestep(0.02f);
    Events().clear();
    Frame(0.02);

    // The hook names and, after each phase's hook, the node of that phase.
    std::vector<std::string> phases;
    for (const std::string& e : Events())
        phases.push_back(e.substr(0, e.find(":prepare")));
    const int fixedSteps = int(std::count(phases.begin(), phases.end(), "directorFixedUpdate"));
    ASSERT_GE(fixedSteps, 1);
    std::vector<std::string> order = {"directorPrepareFrame"};
    for (int step = 0; step < fixedSteps; ++step)
        for (const char* name : {"directorFixedUpdate", "directorStage0", "phase0", "directorStage1", "phase1"})
            order.emplace_back(name);
    for (int32_t phase = 2; phase < kDirectorPhaseCount; ++phase)
    {
        order.push_back("directorStage" + std::to_string(phase));
        order.push_back("phase" + std::to_string(phase));
    }
    EXPECT_EQ(phases, order);
}

TEST_F(DirectorPlayerTest, TimeModesChooseTheDeltaAndFixedGraphsCountFixedSteps)
{
    struct Case
    {
        int32_t mode;
        int32_t phase;
    };
    const Case cases[] = {{kDirectorTimeScaled, 2}, {kDirectorTimePlayerScaled, 2}, {kDirectorTimeUnscaled, 2},
                          {kDirectorTimeManual, 2}, {kDirectorTimePlayerScaled, kDirectorPhaseFixedUpdate}};
    WrapDirectorHooks();
    std::vector<TestDirectorPlayer*> players;
    for (const Case& c : cases)
    {
        TestDirectorPlayer* player = NewPlayer();
        player->timeMode = c.mode;
        player->phase = c.phase;
        player->Play(Node("root"), nullptr);
        players.push_back(player);
    }
    Frame(0.02);
    Frame(0.02);

    for (float scale : {1.0f, 0.0f})
    {
        m_Time->SetTimeScale(scale);
        Frame(0.05);
        std::vector<double> before;
        for (TestDirectorPlayer* player : players)
            before.push_back(player->GetTime());
        Events().clear();
        Frame(0.05);
        const int fixedSteps = int(std::count(Events().begin(), Events().end(), "directorFixedUpdate"));
        const double scaled = m_Time->GetDeltaTime();
        const double unscaled = float(m_Time->GetUnscaledDeltaTime());
        const double fixedTotal = double(m_Time->GetFixedTimestep()) * fixedSteps;
        SCOPED_TRACE(scale);
        EXPECT_DOUBLE_EQ(players[0]->GetTime() - before[0], double(float(scaled)));
        EXPECT_DOUBLE_EQ(players[1]->GetTime() - before[1], double(float(scaled)));
        EXPECT_DOUBLE_EQ(players[2]->GetTime() - before[2], unscaled);
        EXPECT_EQ(players[3]->GetTime(), 0.0);
        EXPECT_NEAR(players[4]->GetTime() - before[4], fixedTotal, 1e-6);
        if (scale == 0.0f)
        {
            EXPECT_EQ(players[1]->GetTime() - before[1], 0.0);
            EXPECT_GT(players[2]->GetTime() - before[2], 0.0);
        }
    }
    // The manual graph is activated but nothing evaluates it.
    EXPECT_EQ(players[3]->GetGraph()->GetFrameData().frameId, 0);
    EXPECT_TRUE(players[3]->GetGraph()->IsRegistered());
    EXPECT_EQ(ItemsOf(players[3]->GetGraph()), 0u);
}

TEST_F(DirectorPlayerTest, ATopologyChangeIsSeenOnceAndClearedByTheNextTimeStep)
{
    TestDirectorPlayer* player = NewPlayer();
    RecordingPlayable* root = Node("root");
    player->Play(root, nullptr);
    Frame(0.02);
    EXPECT_EQ(player->topologyChanges, 0);

    ASSERT_TRUE(Playable::Connect(Node("added"), root, -1, -1));
    Frame(0.02);
    EXPECT_EQ(player->topologyChanges, 1);
    EXPECT_EQ(player->flagsSeen & FrameData::kTopologyChanged, FrameData::kTopologyChanged);
    EXPECT_EQ(player->GetGraph()->GetFrameData().flags & FrameData::kTopologyChanged, FrameData::kTopologyChanged);

    Events().clear();
    Frame(0.02);
    EXPECT_EQ(player->topologyChanges, 1);
    EXPECT_EQ(player->GetGraph()->GetFrameData().flags, 0u);
    // A plain player's phase 2: PrepareFrame then ProcessFrame, root first.
    EXPECT_EQ(Events(), (std::vector<std::string>{"root:prepare" + std::to_string(player->GetGraph()->GetFrameData().frameId),
                                                  "added:prepare" + std::to_string(player->GetGraph()->GetFrameData().frameId),
                                                  "root:process", "added:process"}));
}

TEST_F(DirectorPlayerTest, PlayTwiceReleasesTheFirstGraphAndBindingErrorsAreLogged)
{
    TestDirectorPlayer* player = NewPlayer();
    player->Play(Node("first"), nullptr);
    DirectorGraph* first = player->GetGraph();
    EXPECT_GT(ItemsOf(first), 0u);
    player->Play(Node("second"), nullptr);
    DirectorGraph* second = player->GetGraph();
    Frame(0.02);
    // Only the second graph's items are left (the first was freed at the phase).
    EXPECT_EQ(ItemsOf(nullptr), ItemsOf(second));
    EXPECT_EQ(GetDirectorManager().GetNormalUpdateGraphs().size(), 1u);

    // A null root: logged, the graph is registered without items.
    player->Play(nullptr, nullptr);
    EXPECT_EQ(Logged(), (std::vector<std::string>{"The playable you are trying to bind is null."}));
    EXPECT_TRUE(player->GetGraph()->IsRegistered());
    EXPECT_EQ(player->GetGraph()->GetBindingCount(), 0u);
    Frame(0.02);
    EXPECT_EQ(ItemsOf(nullptr), 0u);

    // A root whose output already feeds another node: the port is not marked, the graph still binds.
    RecordingPlayable* root = Node("root");
    ASSERT_TRUE(Playable::Connect(root, Node("parent"), -1, -1));
    Logged().clear();
    player->Play(root, nullptr);
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Cannot connect output 0, it is already connected, the tree "
                                                  "topology will be invalid. Disconnect it first"}));
    EXPECT_EQ(player->GetGraph()->GetBindingCount(), 1u);
    EXPECT_NE(root->GetOutput(0), kPlayerMarker);
    EXPECT_GT(ItemsOf(player->GetGraph()), 0u);
}

TEST_F(DirectorPlayerTest, AModeAndPhaseChangeTakesEffectOnlyThroughANewPlay)
{
    TestDirectorPlayer* player = NewPlayer();
    player->Play(Node("root"), nullptr);
    DirectorGraph* graph = player->GetGraph();
    ASSERT_EQ(graph->GetUpdatePhase(), kDirectorPhaseUpdate);

    // The registered graph keeps its phase whatever the player now answers.
    player->phase = kDirectorPhaseFixedUpdate;
    player->timeMode = kDirectorTimeUnscaled;
    player->ApplyUpdatePhase();
    EXPECT_EQ(graph->GetUpdatePhase(), kDirectorPhaseUpdate);
    EXPECT_EQ(graph->GetTimeUpdateMode(), kDirectorTimePlayerScaled);
    Frame(0.02);

    // Destroying the player removes its items at once, from the lists of the phase they are in.
    DestroyPlayer(player);
    EXPECT_EQ(ItemsOf(nullptr), 0u);
    EXPECT_TRUE(GetDirectorManager().GetNormalUpdateGraphs().empty());
    Frame(0.02);

    // A value that is no phase is ignored: the graph keeps the default phase.
    TestDirectorPlayer* stray = NewPlayer();
    stray->phase = kDirectorPhaseCount + 2;
    stray->Play(Node("stray"), nullptr);
    EXPECT_EQ(stray->GetGraph()->GetUpdatePhase(), kDirectorPhaseUpdate);
    DestroyPlayer(stray);

    // A new Play picks up the new phase and mode.
    TestDirectorPlayer* again = NewPlayer();
    again->phase = kDirectorPhaseFixedUpdate;
    again->timeMode = kDirectorTimeUnscaled;
    again->Play(Node("root"), nullptr);
    EXPECT_EQ(again->GetGraph()->GetUpdatePhase(), kDirectorPhaseFixedUpdate);
    EXPECT_EQ(again->GetGraph()->GetTimeUpdateMode(), kDirectorTimeUnscaled);
    EXPECT_EQ(GetDirectorManager().GetFixedUpdateGraphs().size(), 1u);
}

namespace
{
/// A node without script code, which may be prepared on a job thread.
class JobSafePlayable : public Playable
{
public:
    void PrepareFrame(const FrameData&) override { prepares.fetch_add(1); }
    std::atomic<int> prepares{0};
};
} // namespace

TEST_F(DirectorPlayerTest, GraphsFreeOfScriptCodeArePreparedInTheParallelList)
{
    std::vector<std::unique_ptr<JobSafePlayable>> roots;
    std::vector<TestDirectorPlayer*> players;
    for (int i = 0; i < 8; ++i)
    {
        roots.push_back(std::make_unique<JobSafePlayable>());
        auto leaf = std::make_unique<JobSafePlayable>();
        ASSERT_TRUE(Playable::Connect(leaf.get(), roots.back().get(), -1, -1));
        TestDirectorPlayer* player = NewPlayer();
        player->processFrames = false;
        player->Play(roots.back().get(), nullptr);
        players.push_back(player);
        roots.push_back(std::move(leaf));
    }
    // One recording node keeps its graph on the main thread.
    TestDirectorPlayer* mainThread = NewPlayer();
    mainThread->Play(Node("main"), nullptr);

    const DirectorManager& manager = GetDirectorManager();
    EXPECT_EQ(manager.GetParallelItems(kDirectorPhaseUpdate).size(), 8u);
    EXPECT_EQ(manager.GetMainThreadItems(kDirectorPhaseUpdate).size(), 1u);
    EXPECT_TRUE(players[0]->GetGraph()->GetFrameData().canRunInJob);
    EXPECT_FALSE(mainThread->GetGraph()->GetFrameData().canRunInJob);

    Frame(0.02);
    Frame(0.02);
    // Binding prepared each node once, then each frame once more.
    for (const std::unique_ptr<JobSafePlayable>& node : roots)
        EXPECT_EQ(node->prepares.load(), 3);
    for (TestDirectorPlayer* player : players)
        player->Stop();
}

TEST_F(DirectorPlayerTest, AGraphDeactivatedBeforeItsReleaseIsStillFreed)
{
    TestDirectorPlayer* player = NewPlayer();
    player->Play(Node("root"), nullptr);
    player->GetGraph()->Deactivate();
    // The phase drops the deactivated graph from every list but keeps it: it is not released yet.
    Frame(0.02);
    EXPECT_EQ(ItemsOf(nullptr), 0u);
    // Stopping releases it; the next phase frees it (the leak check holds the rest).
    player->Stop();
    Frame(0.02);
    EXPECT_EQ(player->GetGraph(), nullptr);
}

namespace
{
/// A node whose ProcessFrame plays a graph on each of `players`, then notes how many items the phase's
/// callback group it is walked from holds.
class SpawningPlayable : public RecordingPlayable
{
public:
    using RecordingPlayable::RecordingPlayable;
    void ProcessFrame(const FrameData& frame, DirectorPlayer* player, int32_t port) override
    {
        RecordingPlayable::ProcessFrame(frame, player, port);
        for (size_t i = 0; i < players.size(); ++i)
            players[i]->Play(roots[i], nullptr);
        players.clear();
        groupSizes.push_back(GetDirectorManager().GetCallbackGroupItems(kDirectorPhaseUpdate, 0).size());
    }
    std::vector<TestDirectorPlayer*> players;
    std::vector<Playable*> roots;
    std::vector<size_t> groupSizes;
};
} // namespace

TEST_F(DirectorPlayerTest, GraphsPlayedDuringAPhaseJoinItsListsOnceItIsOver)
{
    TestDirectorPlayer* spawner = NewPlayer();
    auto* node = new SpawningPlayable("spawner");
    m_Nodes.push_back(node);
    std::vector<TestDirectorPlayer*> spawned;
    for (int i = 0; i < 9; ++i)
    {
        spawned.push_back(NewPlayer());
        node->players.push_back(spawned.back());
        node->roots.push_back(Node(("spawned" + std::to_string(i)).c_str()));
    }
    spawner->Play(node, nullptr);
    Frame(0.02);
    // The walk saw its one item however many graphs joined meanwhile; they are in the lists afterwards.
    EXPECT_EQ(node->groupSizes, (std::vector<size_t>{1}));
    node->groupSizes.clear();
    EXPECT_EQ(GetDirectorManager().GetCallbackGroupItems(kDirectorPhaseUpdate, 0).size(), 10u);
    for (TestDirectorPlayer* player : spawned)
        EXPECT_GT(ItemsOf(player->GetGraph()), 0u);

    // A graph played and stopped within one phase never joins; the others run from the next frame on.
    TestDirectorPlayer* brief = NewPlayer();
    node->players = {brief};
    node->roots = {Node("brief")};
    node->players.push_back(brief); // played twice: the first graph is released before it ever joined
    node->roots.push_back(Node("brief2"));
    Events().clear();
    Frame(0.02);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "spawned8:process"), 1);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "brief:process"), 0);
    Frame(0.02);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "brief2:process"), 1);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "brief:process"), 0);
    EXPECT_EQ(GetDirectorManager().GetNormalUpdateGraphs().size(), 11u);
}

TEST_F(DirectorPlayerTest, GraphsLeaveInAnyOrderAndTheOthersKeepEveryItem)
{
    // Six one-player graphs and one graph bound to two players: each binding has a main-thread item and one
    // in the ProcessFrame group.
    std::vector<TestDirectorPlayer*> players;
    for (int i = 0; i < 6; ++i)
    {
        players.push_back(NewPlayer());
        players.back()->Play(Node("solo"), nullptr);
    }
    TestDirectorPlayer* first = NewPlayer();
    TestDirectorPlayer* second = NewPlayer();
    DirectorGraph* shared = QUARN_NEW(DirectorGraph, kMemDirector)();
    shared->Bind(Node("a"), first, -1, nullptr);
    shared->Bind(Node("b"), second, -1, nullptr);
    shared->Activate();
    EXPECT_EQ(ItemsOf(shared), 4u);

    // Players leave from the middle, the front and the back; a player of the shared graph leaves it in place.
    std::vector<DirectorGraph*> graphs;
    for (TestDirectorPlayer* player : players)
        graphs.push_back(player->GetGraph());
    for (size_t gone : {2u, 0u, 5u})
        DestroyPlayer(players[gone]);
    DestroyPlayer(first);
    for (size_t kept : {1u, 3u, 4u})
        EXPECT_EQ(ItemsOf(graphs[kept]), 2u) << kept;
    EXPECT_EQ(ItemsOf(shared), 4u) << "a graph of two players stays";
    EXPECT_EQ(ItemsOf(nullptr), 10u);
    EXPECT_EQ(GetDirectorManager().GetNormalUpdateGraphs().size(), 4u);

    shared->Release();
    Frame(0.02);
    EXPECT_EQ(ItemsOf(nullptr), 6u);
    for (size_t kept : {1u, 3u, 4u})
        EXPECT_EQ(ItemsOf(graphs[kept]), 2u) << kept;
    Events().clear();
    Frame(0.02);
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "solo:process"), 3);
}

TEST_F(DirectorPlayerTest, APlayerTakesEveryGraphOfItsOwnAlongAndLeavesTheSharedOnes)
{
    // A player plays one graph and is bound alone by three more and, with another player, by two shared ones.
    TestDirectorPlayer* player = NewPlayer();
    TestDirectorPlayer* other = NewPlayer();
    player->Play(Node("played"), nullptr);
    std::vector<DirectorGraph*> own, shared;
    for (int i = 0; i < 3; ++i)
    {
        own.push_back(QUARN_NEW(DirectorGraph, kMemDirector)());
        own.back()->Bind(Node("own"), player, -1, nullptr);
        own.back()->Activate();
    }
    for (int i = 0; i < 2; ++i)
    {
        shared.push_back(QUARN_NEW(DirectorGraph, kMemDirector)());
        shared.back()->Bind(Node("shared"), other, -1, nullptr);
        shared.back()->Bind(Node("shared"), player, -1, nullptr);
        shared.back()->Activate();
    }
    // One graph from the middle of the player's list leaves first, one shared graph before the player.
    own[1]->Release();
    shared[0]->Release();
    Frame(0.02);
    EXPECT_EQ(ItemsOf(own[1]), 0u);
    EXPECT_EQ(GetDirectorManager().GetNormalUpdateGraphs().size(), 4u);

    DestroyPlayer(player);
    EXPECT_EQ(ItemsOf(own[0]), 0u);
    EXPECT_EQ(ItemsOf(own[2]), 0u);
    EXPECT_EQ(ItemsOf(shared[1]), 4u) << "the other player keeps its shared graph";
    EXPECT_EQ(GetDirectorManager().GetNormalUpdateGraphs().size(), 1u);

    // The shared graph leaves after the player it named is gone.
    shared[1]->Release();
    own[0]->Release();
    own[2]->Release();
    Frame(0.02);
    EXPECT_EQ(ItemsOf(nullptr), 0u);
    EXPECT_TRUE(GetDirectorManager().GetNormalUpdateGraphs().empty());
}
