// Persistent references: dereference, the stored pair in file and in-memory transfers, byte-swapped reads,
// remapping, and the game-object and component layouts built on them.
#include <map>

#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/GameObjectTransfer.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"

namespace GameObjectTests
{
namespace
{
using TransferTests::ReadStream;
using TransferTests::WriteStream;

/// A file with two external references: pairs map to IDs 100, 102, ... on first sight.
std::map<std::pair<int32_t, int64_t>, InstanceID>& FakeFileTable()
{
    static std::map<std::pair<int32_t, int64_t>, InstanceID> table;
    return table;
}

const PersistentReferenceHooks& FakeFileHooks()
{
    static const PersistentReferenceHooks hooks = {
        [](const FileAndPathID& pair) -> InstanceID {
            if (pair.fileID < 0 || pair.fileID > 2)
                return 0;
            auto [it, inserted] = FakeFileTable().try_emplace({pair.fileID, pair.pathID}, 0);
            if (inserted)
                it->second = InstanceID(100 + 2 * (FakeFileTable().size() - 1));
            return it->second;
        },
        [](InstanceID id) -> FileAndPathID {
            for (const auto& [pair, mapped] : FakeFileTable())
                if (mapped == id)
                    return {pair.first, pair.second};
            return {};
        },
    };
    return hooks;
}

/// A holder of one reference, transferable on its own.
struct Holder
{
    static const char* GetTypeString() { return "Holder"; }
    PPtr<Quarn::GameObject> target;
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(target, "target"); }
};

std::vector<uint8_t> Pair(int32_t fileID, int64_t pathID)
{
    std::vector<uint8_t> bytes(12);
    std::memcpy(bytes.data(), &fileID, 4);
    std::memcpy(bytes.data() + 4, &pathID, 8);
    return bytes;
}

class ZeroFunctor : public GenerateIDFunctor
{
public:
    InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags meta) override
    {
        seen.push_back({id, meta});
        return 0;
    }
    std::vector<std::pair<InstanceID, TransferMetaFlags>> seen;
};

class PersistentReferences : public GameObjectFixture
{
protected:
    void SetUp() override
    {
        GameObjectFixture::SetUp();
        FakeFileTable().clear();
        SetPersistentReferenceHooks(&FakeFileHooks());
    }
    void TearDown() override
    {
        SetPersistentReferenceHooks(nullptr);
        GameObjectFixture::TearDown();
    }
};
} // namespace

TEST_F(PersistentReferences, TypeNamesAndDereference)
{
    EXPECT_STREQ(PPtr<Quarn::GameObject>::GetTypeString(), "PPtr<GameObject>");
    EXPECT_STREQ(PPtr<Quarn::Component>::GetTypeString(), "PPtr<Component>");
    EXPECT_STREQ(DirectPtr<Object>::GetTypeString(), "PPtr<Object>");

    GameObject* go = CreateGameObject("target");
    EXPECT_EQ(static_cast<GameObject*>(PPtr<GameObject>(go)), go);
    EXPECT_EQ(static_cast<GameObject*>(PPtr<GameObject>()), nullptr);
    // Not in the map and no persistent manager able to load it: null, nothing logged.
    ObjectTests::CapturedConsole().clear();
    EXPECT_EQ(static_cast<GameObject*>(PPtr<GameObject>(4242)), nullptr);
    EXPECT_TRUE(ObjectTests::CapturedConsole().empty());
}

TEST_F(PersistentReferences, TargetsOfAnotherClassResolveToNull)
{
    GameObject* go = CreateGameObject("target");
    Quarn::Transform* transform = AddTransform(go);
    ObjectTests::CapturedConsole().clear();

    // A reference resolves only to its field's class or one derived from it.
    EXPECT_EQ(static_cast<Quarn::Transform*>(PPtr<Quarn::Transform>(go->GetInstanceID())), nullptr);
    EXPECT_EQ(static_cast<Quarn::Component*>(PPtr<Quarn::Component>(transform->GetInstanceID())), transform);
    EXPECT_EQ(static_cast<Object*>(PPtr<Object>(go->GetInstanceID())), go);
    DirectPtr<Quarn::Transform> direct;
    direct.SetInstanceID(go->GetInstanceID());
    EXPECT_EQ(direct.Get(), nullptr);
    direct.SetInstanceIDForLoad(go->GetInstanceID(), false);
    EXPECT_EQ(direct.Get(), nullptr);
    direct.SetInstanceIDForLoad(transform->GetInstanceID(), false);
    EXPECT_EQ(direct.Get(), transform);
    // Outside any file each use is reported.
    EXPECT_EQ(ObjectTests::CountCaptured("an object of class 'GameObject'"), 3);
}

TEST_F(PersistentReferences, StoredPairsReadThroughTheFileTable)
{
    struct Case
    {
        int32_t fileID;
        int64_t pathID;
        bool expectNull;
    };
    const Case cases[] = {{0, 0, true}, {3, 7, true}, {2, 0, true}, {0, 7, false}, {2, 9, false}};
    for (const Case& c : cases)
    {
        Holder first, second;
        ReadStream<StreamBinaryReader>(Pair(c.fileID, c.pathID), first, 256, kReadWriteFromSerializedFile);
        ReadStream<StreamBinaryReader>(Pair(c.fileID, c.pathID), second, 256, kReadWriteFromSerializedFile);
        EXPECT_EQ(first.target.GetInstanceID() == 0, c.expectNull) << c.fileID << "," << c.pathID;
        // The same pair read twice from the same file gives the same ID.
        EXPECT_EQ(first.target.GetInstanceID(), second.target.GetInstanceID());
    }

    // Writing converts back; an unmapped or null ID writes (0, 0).
    Holder mapped;
    ReadStream<StreamBinaryReader>(Pair(2, 9), mapped, 256, kReadWriteFromSerializedFile);
    EXPECT_EQ(WriteStream(mapped, 256, kReadWriteFromSerializedFile), Pair(2, 9));
    Holder null, unmapped;
    unmapped.target.SetInstanceID(-40);
    EXPECT_EQ(WriteStream(null, 256, kReadWriteFromSerializedFile), Pair(0, 0));
    EXPECT_EQ(WriteStream(unmapped, 256, kReadWriteFromSerializedFile), Pair(0, 0));
}

TEST_F(PersistentReferences, InMemoryTransferStoresTheInstanceIDItself)
{
    Holder holder;
    holder.target.SetInstanceID(-12);
    const std::vector<uint8_t> bytes = WriteStream(holder);
    EXPECT_EQ(bytes, Pair(-12, 0));

    // The path ID slot is read and dropped, so the reference still consumes 12 bytes.
    Holder back;
    EXPECT_EQ(ReadStream<StreamBinaryReader>(Pair(-12, 77), back), 12u);
    EXPECT_EQ(back.target.GetInstanceID(), -12);

    // Big-endian data: both values reversed as whole values.
    const std::vector<uint8_t> bigEndian = {0xFF, 0xFF, 0xFF, 0xF4, 0, 0, 0, 0, 0, 0, 0, 0};
    Holder swapped;
    EXPECT_EQ(ReadStream<SwappedStreamBinaryReader>(bigEndian, swapped), 12u);
    EXPECT_EQ(swapped.target.GetInstanceID(), -12);
}

TEST_F(PersistentReferences, RemapClearsReferencesOnlyWhenWritingBack)
{
    GameObject* go = CreateGameObject("remapped");
    Quarn::Transform* transform = AddTransform(go);
    RecordingComponent* component = AddRecorder(go, "r");
    Holder holder;
    holder.target = go;

    for (bool writeBack : {false, true})
    {
        ZeroFunctor functor;
        ReferenceRemapper remapper(0, writeBack);
        remapper.SetGenerateIDFunctor(&functor);
        remapper.Transfer(holder, "Base");
        component->TransferRemapReferences(remapper);
        go->TransferRemapReferences(remapper);

        // The holder's reference, the component's owner (with its meta flags), then the game object's list.
        ASSERT_EQ(functor.seen.size(), 4u);
        EXPECT_EQ(functor.seen[1].first, go->GetInstanceID());
        EXPECT_EQ(functor.seen[1].second, Component::kGameObjectMetaFlags);
        EXPECT_EQ(functor.seen[2].first, transform->GetInstanceID());
        EXPECT_EQ(functor.seen[3].first, component->GetInstanceID());
        if (!writeBack)
        {
            EXPECT_EQ(holder.target.GetInstanceID(), go->GetInstanceID());
            EXPECT_EQ(component->GetGameObjectPtr(), go);
            EXPECT_EQ(&go->GetComponentAtIndex(0), transform);
        }
        else
        {
            EXPECT_EQ(holder.target.GetInstanceID(), 0);
            EXPECT_EQ(component->GetGameObjectPtr(), nullptr);
            EXPECT_EQ(go->GetComponentCount(), 2);
            EXPECT_EQ(go->GetComponentList()[0].component, nullptr);
        }
    }
}

TEST_F(PersistentReferences, GameObjectAndComponentLayoutsMatchHandWrittenBytes)
{
    GameObject* go = CreateGameObject("Hero");
    Quarn::Transform* transform = AddTransform(go);
    go->SetLayer(9);
    go->SetTag(3);

    // m_Component: count 1, {ClassID 4, file ID = the transform's ID, path ID 0}; m_Layer; m_Name "Hero"
    // (no padding needed); m_Tag (2 bytes); m_IsActive (1 byte).
    std::vector<uint8_t> expected = {1, 0, 0, 0, 4, 0, 0, 0};
    const std::vector<uint8_t> ref = Pair(transform->GetInstanceID(), 0);
    expected.insert(expected.end(), ref.begin(), ref.end());
    const uint8_t tail[] = {9, 0, 0, 0, 4, 0, 0, 0, 'H', 'e', 'r', 'o', 3, 0, 1};
    expected.insert(expected.end(), std::begin(tail), std::end(tail));
    const std::vector<uint8_t> written = WriteStream(*go);
    EXPECT_EQ(written, expected);

    // Cloning leaves the component list out.
    const std::vector<uint8_t> cloned = WriteStream(*go, 256, kIsCloningObject);
    EXPECT_EQ(cloned, std::vector<uint8_t>(expected.begin() + 20, expected.end()));

    // A component stores its owner as one reference; the transform's own fields follow that reference.
    GameObject* owner = CreateGameObject("Owner");
    RecordingComponent* component = AddRecorder(owner, "plain");
    EXPECT_EQ(WriteStream(*component), Pair(owner->GetInstanceID(), 0));
    EXPECT_TRUE(WriteStream(*component, 256, kIsCloningObject).empty());
    const std::vector<uint8_t> ownerRef = Pair(go->GetInstanceID(), 0);
    const std::vector<uint8_t> transformBytes = WriteStream(*transform);
    ASSERT_GT(transformBytes.size(), ownerRef.size());
    EXPECT_EQ(std::vector<uint8_t>(transformBytes.begin(), transformBytes.begin() + std::ptrdiff_t(ownerRef.size())),
              ownerRef);

    // A name that needs padding: "Ab" is followed by two zero bytes before m_Tag.
    go->SetName("Ab");
    const std::vector<uint8_t> padded = WriteStream(*go);
    const uint8_t paddedTail[] = {9, 0, 0, 0, 2, 0, 0, 0, 'A', 'b', 0, 0, 3, 0, 1};
    EXPECT_EQ(std::vector<uint8_t>(padded.begin() + 20, padded.end()), std::vector<uint8_t>(std::begin(paddedTail), std::end(paddedTail)));
}

TEST_F(PersistentReferences, GameObjectRoundTripResolvesComponentsAndReadsNameUnderStringLabel)
{
    GameObject* source = CreateGameObject("A longer game object name");
    Quarn::Transform* transform = AddTransform(source);
    RecordingComponent* component = AddRecorder(source, "c");
    source->SetLayer(31);
    source->SetTag(12);
    const std::vector<uint8_t> bytes = WriteStream(*source);

    GameObject* copy = CreateGameObject("", false);
    for (bool swapped : {false, true})
    {
        if (swapped)
        {
            // Build the big-endian image with the independent layout writer.
            TransferTests::RawLayoutWriter<true> raw;
            raw.Transfer(*source, "Base");
            ReadStream<SwappedStreamBinaryReader>(raw.bytes, *copy);
        }
        else
            EXPECT_EQ(ReadStream<StreamBinaryReader>(bytes, *copy), bytes.size());
        ASSERT_EQ(copy->GetComponentCount(), 2);
        EXPECT_EQ(&copy->GetComponentAtIndex(0), transform);
        EXPECT_EQ(&copy->GetComponentAtIndex(1), component);
        EXPECT_EQ(copy->GetComponentClassIDAtIndex(1), 114);
        EXPECT_EQ(copy->GetLayer(), 31u);
        EXPECT_EQ(copy->GetTag(), 12);
        EXPECT_TRUE(copy->IsSelfActive());
        EXPECT_STREQ(copy->GetName(), "A longer game object name");
        const uint32_t header = *reinterpret_cast<const uint32_t*>(copy->GetName() - 4);
        EXPECT_EQ(MemoryLabel(header >> 16), kMemString);
    }
}

TEST_F(PersistentReferences, ComponentListsOfEveryLengthReadAndEditInPlaceOfEachOther)
{
    // Lists short enough to live in the game object and longer ones, read into one object in turn, then
    // grown, shrunk and reordered: every step must keep exactly the listed components.
    GameObject* copy = CreateGameObject("", false);
    for (int length : {1, 5, 0, 3, 4, 2})
    {
        GameObject* source = CreateGameObject("source");
        std::vector<Component*> expected;
        for (int i = 0; i < length; ++i)
            expected.push_back(i == 0 ? static_cast<Component*>(AddTransform(source))
                                      : AddRecorder(source, "r" + std::to_string(i)));
        const std::vector<uint8_t> bytes = WriteStream(*source);
        EXPECT_EQ(ReadStream<StreamBinaryReader>(bytes, *copy), bytes.size());
        ASSERT_EQ(copy->GetComponentCount(), length);
        for (int i = 0; i < length; ++i)
            EXPECT_EQ(&copy->GetComponentAtIndex(i), expected[size_t(i)]) << length << " entries, entry " << i;

        RecordingComponent* extra = AddRecorder(copy, "extra");
        ASSERT_EQ(copy->GetComponentCount(), length + 1);
        EXPECT_EQ(copy->GetComponentIndex(extra), length);
        copy->MoveComponentEntry(length, 0);
        EXPECT_EQ(copy->GetComponentIndex(extra), 0);
        for (int i = 0; i < length; ++i)
            EXPECT_EQ(&copy->GetComponentAtIndex(i + 1), expected[size_t(i)]) << length << " entries, entry " << i;
        copy->RemoveComponentAtIndex(0);
        ASSERT_EQ(copy->GetComponentCount(), length);
        if (length > 0)
        {
            EXPECT_EQ(&copy->GetComponentAtIndex(length - 1), expected.back());
        }
    }
}

TEST_F(PersistentReferences, ComponentCountBeyondTheDataIsRefused)
{
    // A stored count of 100 million entries in a 16-byte object must not size anything.
    std::vector<uint8_t> bytes = {0x00, 0xE1, 0xF5, 0x05, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    GameObject* go = CreateGameObject("victim");
    bool failed = false;
    ReadStream<StreamBinaryReader>(bytes, *go, 256, 0, &failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(go->GetComponentCount(), 0);
}
} // namespace GameObjectTests
