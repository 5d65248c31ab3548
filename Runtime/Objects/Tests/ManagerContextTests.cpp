// The manager context: expected ClassIDs per slot, slot access, slot release on destruction and the network
// passes over the network slots.
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

using namespace ObjectTests;

namespace
{
int gNetworkUpdates = 0;
int gNetworkShutdowns = 0;

/// A global manager standing in for a class the code base does not implement yet.
template <ClassIDType ID> class TestGlobalManager : public GlobalGameManager
{
public:
    TestGlobalManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return ID; }
    void UpdateNetwork() override { ++gNetworkUpdates; }
    void ShutdownNetwork() override { ++gNetworkShutdowns; }
};

template <ClassIDType ID> class TestLevelManager : public LevelGameManager
{
public:
    TestLevelManager(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return ID; }
};

template <class T> Object* ProduceManager(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(T), 16, label, 0, "", __LINE__);
    return new (memory) T(label, mode);
}

class ManagerContextTest : public ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        gNetworkUpdates = 0;
        gNetworkShutdowns = 0;
        Object::RegisterClass(13, 6, "InputManager", 64, &ProduceManager<TestGlobalManager<13>>, false);
        Object::RegisterClass(149, 6, "NetworkManager", 64, &ProduceManager<TestGlobalManager<149>>, false);
        Object::RegisterClass(104, 3, "RenderSettings", 64, &ProduceManager<TestLevelManager<104>>, false);
        Object::RegisterClass(300, 6, "RuntimeInitializeOnLoadManager", 64,
                              &ProduceManager<TestGlobalManager<300>>, false);
        Object::InitializeAllClasses();
        InitManagerContext();
    }

    static Object* NewManager(ClassIDType classID)
    {
        return Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    }
};

TEST_F(ManagerContextTest, ExpectedClassIDsFollowTheRegisteredNames)
{
    struct Case
    {
        int32_t slot;
        ClassIDType expected;
    };
    // Registered names give their ClassID; unregistered names and names without a class give -1.
    const Case cases[] = {
        {kInputManagerSlot, 13},        {kNetworkManagerSlot, 149},
        {kRenderSettingsSlot, 104},     {kRuntimeInitializeOnLoadManagerSlot, 300},
        {kNavMeshAreasSlot, -1},        {kAudioManagerSlot, -1},
        {kSceneSettingsSlot, -1},       {kNavMeshSettingsSlot, -1},
        {kQuarnConnectSettingsSlot, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetManagerContext().classIDs[c.slot], c.expected) << "slot " << c.slot;
    EXPECT_STREQ(ManagerContext::GetSlotClassName(kRenderSettingsSlot), "RenderSettings");
    EXPECT_STREQ(ManagerContext::GetSlotClassName(kNavMeshAreasSlot), "NavMeshAreas");
    EXPECT_EQ(ManagerContext::GetSlotClassName(kManagerSlotCount), nullptr);

    // Looked up again, a name registered since then is found; the earlier answers are replaced, not kept.
    Object::RegisterClass(11, 6, "AudioManager", 64, &ProduceManager<TestGlobalManager<11>>, false);
    InitManagerContext();
    EXPECT_EQ(GetManagerContext().classIDs[kAudioManagerSlot], 11);
    EXPECT_EQ(GetManagerContext().classIDs[kNavMeshAreasSlot], -1);
}

TEST_F(ManagerContextTest, SlotsStoreAndEmpty)
{
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
        EXPECT_FALSE(HasManagerInSlot(slot)) << slot;
    Object* input = NewManager(13);
    ASSERT_NE(input, nullptr);
    SetManagerInSlot(kInputManagerSlot, input);
    EXPECT_TRUE(HasManagerInSlot(kInputManagerSlot));
    EXPECT_EQ(GetManagerBySlot(kInputManagerSlot), input);
    EXPECT_EQ(GetManagerPtrBySlot(kInputManagerSlot), input);
    SetManagerInSlot(kInputManagerSlot, nullptr);
    EXPECT_FALSE(HasManagerInSlot(kInputManagerSlot));
    EXPECT_EQ(CapturedConsole().size(), 0u);
}

TEST_F(ManagerContextTest, SlotOutOfRangeIsLoggedAndIgnored)
{
    Object* input = NewManager(13);
    for (int32_t slot : {-1, int32_t(kManagerSlotCount), 1000})
    {
        CapturedConsole().clear();
        SetManagerInSlot(slot, input);
        EXPECT_EQ(GetManagerBySlot(slot), nullptr);
        EXPECT_FALSE(HasManagerInSlot(slot));
        EXPECT_EQ(CountCaptured("out of range"), 3) << slot;
    }
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
        EXPECT_FALSE(HasManagerInSlot(slot)) << slot;
}

TEST_F(ManagerContextTest, DestroyingAManagerEmptiesEverySlotHoldingIt)
{
    Object* shared = NewManager(13);
    Object* other = NewManager(149);
    Object* level = NewManager(104);
    SetManagerInSlot(kInputManagerSlot, shared);
    SetManagerInSlot(kClusterInputManagerSlot, shared);
    SetManagerInSlot(kNetworkManagerSlot, other);
    SetManagerInSlot(kRenderSettingsSlot, level);

    Object::DeleteObject(shared);
    EXPECT_FALSE(HasManagerInSlot(kInputManagerSlot));
    EXPECT_FALSE(HasManagerInSlot(kClusterInputManagerSlot));
    EXPECT_EQ(GetManagerBySlot(kNetworkManagerSlot), other);

    Object::DeleteObject(level);
    EXPECT_FALSE(HasManagerInSlot(kRenderSettingsSlot));
    EXPECT_EQ(GetManagerBySlot(kNetworkManagerSlot), other);
}

TEST_F(ManagerContextTest, ManagersAreNamedByTheirDynamicClass)
{
    Object* input = NewManager(13);
    Object* level = NewManager(104);
    EXPECT_STREQ(input->GetName(), "InputManager");
    EXPECT_STREQ(level->GetName(), "RenderSettings");
    EXPECT_TRUE(static_cast<GameManager*>(input)->IsManagerQueryTrue());
    // The manager base classes are abstract: they produce nothing.
    for (ClassIDType abstractID : {3, 6, 9})
        EXPECT_EQ(Object::Produce(abstractID, 0, kMemBaseObject, kCreateObjectDefault), nullptr) << abstractID;
}

TEST_F(ManagerContextTest, ManagerTypeTreesHoldOnlyTheBaseNode)
{
    struct Case
    {
        ClassIDType classID;
        const char* type;
    };
    for (const Case& c : {Case{149, "GlobalGameManager"}, Case{104, "LevelGameManager"}})
    {
        TypeTree tree;
        GenerateTypeTree(*NewManager(c.classID), tree, 0);
        ASSERT_EQ(tree.GetNodeCount(), 1) << c.type;
        EXPECT_STREQ(tree.Root().Name(), "Base");
        EXPECT_STREQ(tree.Root().Type(), c.type);
    }
}

TEST_F(ManagerContextTest, NetworkPassesSkipEmptySlots)
{
    UpdateNetworkManagers();
    ShutdownNetworkManagers();
    EXPECT_EQ(gNetworkUpdates, 0);
    EXPECT_EQ(gNetworkShutdowns, 0);

    SetManagerInSlot(kNetworkManagerSlot, NewManager(149));
    UpdateNetworkManagers();
    UpdateNetworkManagers();
    ShutdownNetworkManagers();
    EXPECT_EQ(gNetworkUpdates, 2);
    EXPECT_EQ(gNetworkShutdowns, 1);
    EXPECT_EQ(CapturedConsole().size(), 0u);
}
TEST_F(ManagerContextTest, TypedAccessorsRefuseAManagerOfAnotherClass)
{
    // A managers file can put any manager into any slot; each accessor must see only its own class.
    Object* input = NewManager(13);
    struct Case
    {
        int32_t slot;
        bool (*accessorAnswers)();
    };
    const Case cases[] = {
        {kTagManagerSlot, [] { return GetTagManager() != nullptr; }},
        {kDelayedCallManagerSlot, [] { return GetDelayedCallManager() != nullptr; }},
        {kNetworkManagerSlot, [] { UpdateNetworkManagers(); ShutdownNetworkManagers(); return gNetworkUpdates + gNetworkShutdowns != 0; }},
        {kMasterServerInterfaceSlot, [] { UpdateNetworkManagers(); ShutdownNetworkManagers(); return gNetworkUpdates + gNetworkShutdowns != 0; }},
    };
    for (const Case& c : cases)
    {
        CapturedConsole().clear();
        SetManagerInSlot(c.slot, input);
        EXPECT_FALSE(c.accessorAnswers()) << c.slot;
        EXPECT_FALSE(c.accessorAnswers()) << c.slot;
        // Reported once per slot, naming both classes.
        EXPECT_EQ(CountCaptured("'InputManager' where a"), 1) << c.slot;
        SetManagerInSlot(c.slot, nullptr);
    }

    // The right class is still found.
    Object* network = NewManager(149);
    SetManagerInSlot(kNetworkManagerSlot, network);
    UpdateNetworkManagers();
    EXPECT_EQ(gNetworkUpdates, 1);
}
} // namespace
