// Tag manager: the built-in names after a reset, registration of duplicates, the sorting-layer look-ups, and
// reading and writing the stored lists with the streamed and the layout-tolerant readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace
{
// Feeds tag and layer data to a TagManager and checks the names, numbers and log lines that
// result. The test data is written as bytes from structures that spell out the stored layouts
// separately, then read into the manager by the streamed reader or by the tolerant one, which is
// also given a type tree built from the same structure. Log lines reach the tests through a
// process-wide hook that appends to one shared list. Writing the manager back and reading the
// bytes as the stored structure closes the circle.
struct LoggedLine
{
    std::string text;
    int32_t mode;
    int32_t instanceID;
};

// The log hook is a plain function without access to the fixture, so hook and tests meet in this
// one static list. It outlives each test and is cleared in SetUp.
std::vector<LoggedLine>& Logged()
{
    static std::vector<LoggedLine> lines;
    return lines;
}

void RecordLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t mode,
               int32_t instanceID)
{
    // The allocator's report of the sanitizer's wide heap is not ours, and recording it would allocate again.
    if (std::strstr(message, "Using memoryadresses") != nullptr)
        return;
    // The message is copied into a string, so the entry does not depend on the caller's buffer.
    Logged().push_back({message, mode, instanceID});
}

/// The stored layout of the current version, written independently of the manager.
struct StoredSortingLayer
{
    QUARN_TRANSFER_TYPE("SortingLayerEntry")
    std::string name;
    uint32_t uniqueID = 0;
};
template <class TransferFunction> void StoredSortingLayer::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    // The name can have any length, so the stream is aligned before the number that follows it.
    transfer.Align();
    transfer.Transfer(uniqueID, "uniqueID");
}

struct StoredTagData
{
    QUARN_TRANSFER_TYPE("TagManager")
    std::vector<std::string> tags;
    // One slot for each of the 32 layers, so a test can assign a single index and leave the others
    // as empty names.
    std::vector<std::string> layers = std::vector<std::string>(32);
    std::vector<StoredSortingLayer> sortingLayers;
};
template <class TransferFunction> void StoredTagData::Transfer(TransferFunction& transfer)
{
    // The version tells this layout, with its single list of layers, from the first one, where
    // each layer is a field of its own.
    transfer.SetVersion(2);
    transfer.Transfer(tags, "tags", 0x800);
    transfer.Transfer(layers, "layers", 0x800);
    transfer.Transfer(sortingLayers, "m_SortingLayers");
}

/// The first stored layout: one field per layer.
struct StoredTagDataVersion1
{
    QUARN_TRANSFER_TYPE("TagManager")
    std::vector<std::string> tags;
    std::vector<std::string> layers = std::vector<std::string>(32);
    std::vector<StoredSortingLayer> sortingLayers;
};
template <class TransferFunction> void StoredTagDataVersion1::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(1);
    transfer.Transfer(tags, "tags", 0x800);
    for (int i = 0; i < 32; ++i)
    {
        char name[32];
        // The field name depends on the index: layer 7 is stored as "Builtin Layer 7" and layer 8
        // as "User Layer 8".
        std::snprintf(name, sizeof(name), i < 8 ? "Builtin Layer %d" : "User Layer %d", i);
        transfer.Transfer(layers[size_t(i)], name);
        // Each name is followed by an alignment of its own, since here the strings are separate
        // fields and not elements of one list.
        transfer.Align();
    }
    transfer.Transfer(sortingLayers, "m_SortingLayers");
}

enum class ReaderKind
{
    kStream,
    kTolerant,
};

// Serves plain and parameterised tests alike. GoogleTest does not allow TEST_F and TEST_P in one
// suite, so the parameterised ones use the alias TagManagerReading. GetParam may be called only
// there; the plain tests name their reader directly.
class TagManagerTest : public ObjectTests::ObjectFixture, public ::testing::WithParamInterface<ReaderKind>
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        manager = static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Stops the set-up before a null manager is used.
        ASSERT_NE(manager, nullptr);
        manager->Reset();
        Logged().clear();
        SetLogPreprocessHook(&RecordLog);
    }

    void TearDown() override
    {
        // Taken out before the base class tears down, so that messages from the teardown are no
        // longer recorded.
        SetLogPreprocessHook(nullptr);
        ObjectFixture::TearDown();
    }

    /// Writes `data` with the streamed writer and reads it into the manager with the chosen reader (the
    /// tolerant one against the data's own type tree). `truncateTo` cuts the stored bytes.
    template <class Data> void ReadInto(Data& data, ReaderKind kind, size_t truncateTo = size_t(-1))
    {
        BlockMemoryCacheWriter sink(kMemTempAlloc);
        StreamBinaryWriter writer(0, kMemTempAlloc);
        writer.InitWrite(sink);
        writer.Transfer(data, "Base");
        // A failed assertion leaves this helper only; the calling test carries on.
        ASSERT_TRUE(writer.FinishWriting());
        // The default of size_t(-1) is larger than any stored size and so cuts nothing; the same
        // holds for a cut beyond the end of the data.
        const uint64_t size = std::min<uint64_t>(sink.GetSize(), truncateTo);
        MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
        if (kind == ReaderKind::kTolerant)
        {
            TypeTree tree;
            TypeTreeBuilder builder(tree, 0);
            // The tree comes from the same Transfer function that wrote the bytes, so it describes
            // whichever layout `data` has. This is what lets the tolerant reader take the first
            // version too.
            builder.Transfer(data, "Base");
            TolerantBinaryReader reader(0, kMemTempAlloc);
            reader.Init(tree.Root(), 0, size, 0, kMemTempAlloc);
            // The layout goes to the tolerant reader and the bytes to the cached reader inside it;
            // both have to be set before the manager reads.
            reader.GetCachedReader().InitRead(source, 0, size);
            manager->TransferTolerantRead(reader);
            reader.End();
        }
        else
        {
            // The streamed reader gets no description of the layout, so `data` has to be in the
            // layout the manager itself reads.
            StreamBinaryReader reader(0, kMemTempAlloc);
            reader.InitRead(source, 0, size);
            manager->TransferRead(reader);
            reader.End();
        }
    }

    /// The manager written back and read as the stored layout.
    StoredTagData WriteBack()
    {
        BlockMemoryCacheWriter sink(kMemTempAlloc);
        StreamBinaryWriter writer(0, kMemTempAlloc);
        writer.InitWrite(sink);
        manager->TransferWrite(writer);
        // EXPECT and not ASSERT, because a fatal assertion can be used only in functions that
        // return void.
        EXPECT_TRUE(writer.FinishWriting());
        const uint64_t size = sink.GetSize();
        MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
        StoredTagData stored;
        StreamBinaryReader reader(0, kMemTempAlloc);
        reader.InitRead(source, 0, size);
        reader.Transfer(stored, "Base");
        // Ending exactly at the written size shows that the manager wrote what the stored layout
        // describes, with no bytes left over.
        EXPECT_EQ(reader.End(), size);
        return stored;
    }

    // Counts the recorded lines whose whole text and mode both match, so a longer message
    // containing the text does not count.
    int CountLogged(const std::string& text, int32_t mode) const
    {
        int count = 0;
        for (const LoggedLine& line : Logged())
            count += line.text == text && line.mode == mode ? 1 : 0;
        return count;
    }

    TagManager* manager = nullptr;
};

using TagManagerReading = TagManagerTest;

TEST_F(TagManagerTest, ResetRegistersTheBuiltinTagsAndLayers)
{
    // Number 4 is missing from the table because it has no built-in name; it is looked up on its
    // own below.
    const struct
    {
        uint32_t tag;
        const char* name;
    } tags[] = {{0, "Untagged"}, {1, "Respawn"}, {2, "Finish"}, {3, "EditorOnly"},
                {5, "MainCamera"}, {6, "Player"}, {7, "GameController"}};
    for (const auto& entry : tags)
    {
        EXPECT_EQ(manager->StringToTag(entry.name), entry.tag) << entry.name;
        EXPECT_STREQ(manager->TagToString(entry.tag), entry.name);
    }
    // A number without a name gives an empty string and not null, for a gap among the built-in
    // tags as well as for the first custom number.
    EXPECT_STREQ(manager->TagToString(4), "");
    EXPECT_STREQ(manager->TagToString(20000), "");
    // The look-up is case-sensitive, and the empty string is not the name of any tag.
    EXPECT_EQ(manager->StringToTag("untagged"), TagManager::kUndefinedTag);
    EXPECT_EQ(manager->StringToTag(""), TagManager::kUndefinedTag);

    // Layers 3, 6 and 7 belong to the built-in range but have no name.
    const char* layers[8] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", ""};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_STREQ(manager->LayerToString(i), layers[i]) << i;
    for (uint32_t i = 8; i < 32; ++i)
        EXPECT_STREQ(manager->LayerToString(i), "");
    // Reset produces no duplicate reports.
    EXPECT_TRUE(Logged().empty());

    ASSERT_EQ(manager->GetSortingLayers().size(), 1u);
    EXPECT_EQ(manager->GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(manager->GetSortingLayers()[0].uniqueID, 0u);
}

TEST_F(TagManagerTest, LayerIndexOutOfBoundsIsAnErrorWithAnEmptyName)
{
    // 32 is the first index past the end, and the last value is what -1 becomes as an unsigned
    // number. Each of the three calls logs its own error.
    for (uint32_t index : {32u, 1000u, 0xFFFFFFFFu})
        EXPECT_STREQ(manager->LayerToString(index), "");
    EXPECT_EQ(CountLogged("Layer index out of bounds", kLogModeError), 3);
}

TEST_F(TagManagerTest, DuplicateTagsKeepTheFirstRegistrationAndAreLogged)
{
    // Names and numbers are looked up in two separate directions. Number 6 keeps "Player", yet the
    // new name "Hero" is still entered and leads to 6.
    manager->RegisterDefaultTag(6, "Hero");
    EXPECT_EQ(CountLogged("Default GameObject Tag for name: Hero already registered", kLogModeLog), 1);
    EXPECT_STREQ(manager->TagToString(6), "Player");
    EXPECT_EQ(manager->StringToTag("Hero"), 6u);

    // The opposite clash: the name keeps its first number 6, while the unused number 30 does get
    // the name. The wording of the message shows which side was taken.
    manager->RegisterDefaultTag(30, "Player");
    EXPECT_EQ(CountLogged("Default GameObject Tag: Player already registered", kLogModeLog), 1);
    EXPECT_EQ(manager->StringToTag("Player"), 6u);
    EXPECT_STREQ(manager->TagToString(30), "Player");
    for (const LoggedLine& line : Logged())
        EXPECT_EQ(line.instanceID, manager->GetInstanceID());

    // A taken layer keeps its name; a layer name used twice is reported once per registration.
    Logged().clear();
    manager->RegisterDefaultLayer(5, "Overlay");
    EXPECT_STREQ(manager->LayerToString(5), "UI");
    EXPECT_EQ(CountLogged("Default GameObject BitMask for name: Overlay already registered", kLogModeLog), 1);
    // An index past the 32 layers is reported as out of bounds and not as a duplicate.
    manager->RegisterDefaultLayer(40, "Far");
    EXPECT_EQ(CountLogged("Layer index out of bounds", kLogModeError), 1);
}

TEST_P(TagManagerReading, CustomTagsGetValuesFrom20000AndEmptyNamesAreSkipped)
{
    StoredTagData data;
    // The empty name in the middle uses up no number, so "Boss" follows "Enemy" directly with
    // 20001.
    data.tags = {"Enemy", "", "Boss"};
    ReadInto(data, GetParam());
    EXPECT_EQ(manager->StringToTag("Enemy"), 20000u);
    EXPECT_EQ(manager->StringToTag("Boss"), 20001u);
    EXPECT_STREQ(manager->TagToString(20002), "");
    EXPECT_EQ(manager->StringToTag("Player"), 6u);

    const StoredTagData written = WriteBack();
    // Only the custom tags are stored. The built-in ones come from the reset, and the skipped
    // empty name is not written back.
    EXPECT_EQ(written.tags, (std::vector<std::string>{"Enemy", "Boss"}));
    ASSERT_EQ(written.layers.size(), 32u);
    EXPECT_EQ(written.layers[0], "Default");
    ASSERT_EQ(written.sortingLayers.size(), 1u);
    EXPECT_EQ(written.sortingLayers[0].name, "Default");
}

TEST_P(TagManagerReading, ReadingStartsFromTheDefaults)
{
    StoredTagData first;
    first.tags = {"Enemy"};
    first.layers[8] = "Ground";
    ReadInto(first, GetParam());
    StoredTagData second;
    second.tags = {"Boss"};
    // The second read goes into the same manager. "Boss" gets 20000 again, which shows that the
    // custom numbering starts over and that nothing from the first read remains.
    ReadInto(second, GetParam());
    EXPECT_EQ(manager->StringToTag("Enemy"), TagManager::kUndefinedTag);
    EXPECT_EQ(manager->StringToTag("Boss"), 20000u);
    EXPECT_STREQ(manager->LayerToString(8), "");
}

TEST_P(TagManagerReading, BuiltinLayerNamesComeFromTheResetAndUserLayersFromTheData)
{
    StoredTagData data;
    data.layers[0] = "Renamed";
    data.layers[3] = "Hidden";
    data.layers[8] = "Ground";
    data.layers[9] = "Water";
    // The fill value applies only to the added entries 32 to 39, which have no layer to go to; the
    // existing 32 stay as they are.
    data.layers.resize(40, "Beyond");
    data.layers[31] = "Last";
    ReadInto(data, GetParam());

    // The stored name for layer 0 is ignored, and so is the one for layer 3, even though that
    // built-in layer has no name.
    EXPECT_STREQ(manager->LayerToString(0), "Default");
    EXPECT_STREQ(manager->LayerToString(3), "");
    EXPECT_STREQ(manager->LayerToString(8), "Ground");
    // "Water" is taken by layer 4: reported, and layer 9 is named all the same.
    EXPECT_STREQ(manager->LayerToString(9), "Water");
    EXPECT_EQ(CountLogged("Default GameObject BitMask: Water already registered", kLogModeLog), 1);
    EXPECT_STREQ(manager->LayerToString(31), "Last");
    // The eight surplus entries are not kept and do not come back when the manager is written.
    EXPECT_EQ(WriteBack().layers.size(), 32u);
}

// A layer's value is its position minus that of the default layer. With the default at index 1,
// the three entries get 0 - 1 = -1, 1 - 1 = 0 and 2 - 1 = 1.
TEST_P(TagManagerReading, SortingLayerValuesAreRelativeToTheDefaultLayer)
{
    StoredTagData data;
    data.sortingLayers = {{"Background", 5}, {"Base", 0}, {"Foreground", 7}};
    ReadInto(data, GetParam());

    EXPECT_EQ(manager->GetDefaultSortingLayerIndex(), 1);
    EXPECT_EQ(manager->SortingLayerIDToValue(5), -1);
    EXPECT_EQ(manager->SortingLayerIDToValue(0), 0);
    EXPECT_EQ(manager->SortingLayerIDToValue(7), 1);
    // The default layer is recognised by its ID 0. It was stored as "Base" but is reported as
    // "Default".
    EXPECT_STREQ(manager->GetSortingLayerNameFromUniqueID(0), "Default");
    EXPECT_STREQ(manager->GetSortingLayerNameFromUniqueID(7), "Foreground");
    EXPECT_EQ(manager->GetSortingLayerUniqueIDFromName("Background"), 5u);
    // A name that matches no entry gives 0, the ID of the default layer, so the result alone does
    // not tell whether the name was found.
    EXPECT_EQ(manager->GetSortingLayerUniqueIDFromName("background"), 0u);
    EXPECT_EQ(manager->GetSortingLayerUniqueIDFromName(""), 0u);

    // An ID no entry has.
    EXPECT_STREQ(manager->GetSortingLayerNameFromUniqueID(99), "<unknown layer>");
    // The value 0 is also that of the default layer; an unknown ID can be told apart only through
    // IsSortingLayerUniqueIDValid.
    EXPECT_EQ(manager->SortingLayerIDToValue(99), 0);
    EXPECT_FALSE(manager->IsSortingLayerUniqueIDValid(99));
    EXPECT_TRUE(manager->IsSortingLayerUniqueIDValid(0));
    EXPECT_TRUE(manager->IsSortingLayerUniqueIDValid(5));
}

// The default entry is added in front, so the stored layers move up by one and get the values 1
// and 2, above the default layer.
TEST_P(TagManagerReading, DataWithoutTheDefaultSortingLayerGetsItFirst)
{
    StoredTagData data;
    data.sortingLayers = {{"Back", 3}, {"Front", 4}};
    ReadInto(data, GetParam());

    ASSERT_EQ(manager->GetSortingLayers().size(), 3u);
    EXPECT_EQ(manager->GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(manager->GetSortingLayers()[0].uniqueID, 0u);
    EXPECT_EQ(manager->GetDefaultSortingLayerIndex(), 0);
    EXPECT_EQ(manager->SortingLayerIDToValue(3), 1);
    EXPECT_EQ(manager->SortingLayerIDToValue(4), 2);
    // The added entry becomes part of the list and is written along with the two stored ones.
    EXPECT_EQ(WriteBack().sortingLayers.size(), 3u);
}

TEST_P(TagManagerReading, TruncatedDataLeavesAUsableManager)
{
    StoredTagData data;
    data.tags = {"Enemy", "Boss"};
    data.sortingLayers = {{"Back", 3}, {"Front", 4}};
    // The cuts run from no bytes at all to ever longer pieces. All reads use the same manager, so
    // each one also has to cope with the state left by the read before it.
    for (size_t cut : {size_t(0), size_t(6), size_t(30), size_t(200)})
    {
        ReadInto(data, GetParam(), cut);
        // Fatal, because the line further down indexes into this list.
        ASSERT_FALSE(manager->GetSortingLayers().empty()) << cut;
        EXPECT_TRUE(manager->IsSortingLayerUniqueIDValid(0));
        EXPECT_EQ(manager->GetSortingLayers()[size_t(manager->GetDefaultSortingLayerIndex())].uniqueID, 0u);
        EXPECT_STREQ(manager->LayerToString(0), "Default");
        EXPECT_EQ(manager->StringToTag("Player"), 6u);
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, TagManagerReading, ::testing::Values(ReaderKind::kStream, ReaderKind::kTolerant),
                         [](const ::testing::TestParamInfo<ReaderKind>& info) {
                             // Gives the two runs readable names, so a failure shows at once which
                             // reader it belongs to.
                             return std::string(info.param == ReaderKind::kStream ? "Stream" : "Tolerant");
                         });

// In this layout every layer is a field with its own name, so the read has to go through the type
// tree; the streamed reader is therefore not tried.
TEST_F(TagManagerTest, TheFirstLayoutStoresOneFieldPerLayer)
{
    StoredTagDataVersion1 data;
    data.tags = {"Enemy"};
    data.layers[0] = "Renamed";
    data.layers[8] = "Ground";
    data.layers[12] = "Sky";
    data.sortingLayers = {{"Front", 4}};
    ReadInto(data, ReaderKind::kTolerant);

    EXPECT_STREQ(manager->LayerToString(0), "Default");
    EXPECT_STREQ(manager->LayerToString(8), "Ground");
    EXPECT_STREQ(manager->LayerToString(12), "Sky");
    EXPECT_STREQ(manager->LayerToString(9), "");
    EXPECT_EQ(manager->StringToTag("Enemy"), 20000u);
    // This data has no default sorting layer either. It is put in front, which moves "Front" to
    // index 1 and gives it the value 1.
    EXPECT_EQ(manager->SortingLayerIDToValue(4), 1);
}

TEST_F(TagManagerTest, TheManagersOwnTypeTreeReadsBackWhatItWrote)
{
    StoredTagData data;
    data.tags = {"Enemy", "Boss"};
    data.layers[10] = "Ground";
    data.sortingLayers = {{"Back", 3}, {"Default", 0}, {"Front", 4}};
    ReadInto(data, ReaderKind::kStream);

    TypeTree tree;
    // Here the tree comes from the manager and not from the stored structure, so its description
    // of itself is checked against the bytes it writes.
    GenerateTypeTree(*manager, tree, 0);
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    manager->TransferWrite(writer);
    ASSERT_TRUE(writer.FinishWriting());
    const uint64_t size = sink.GetSize();

    // A second manager does the reading, so the values checked below can come only from the
    // stream.
    TagManager* read = static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
    TolerantBinaryReader reader(0, kMemTempAlloc);
    reader.Init(tree.Root(), 0, size, 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, size);
    read->TransferTolerantRead(reader);
    reader.End();
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(read->StringToTag("Boss"), 20001u);
    EXPECT_STREQ(read->LayerToString(10), "Ground");
    // "Back" stands at index 0 and the default layer at 1, hence -1; the stored order survives the
    // round trip.
    EXPECT_EQ(read->SortingLayerIDToValue(3), -1);
    EXPECT_EQ(read->SortingLayerIDToValue(4), 1);
    // The stored list already holds an entry with ID 0, so no further default is added.
    EXPECT_EQ(read->GetSortingLayers().size(), 3u);
}

TEST_F(TagManagerTest, TheManagerIsFoundInItsContextSlot)
{
    EXPECT_EQ(GetTagManager(), nullptr);
    SetManagerInSlot(kTagManagerSlot, manager);
    EXPECT_EQ(GetTagManager(), manager);
    EXPECT_TRUE(manager->SkipsGarbageReferenceScan());
    EXPECT_EQ(manager->GetDynamicClassID(), 78);
    EXPECT_STREQ(manager->GetName(), "TagManager");
    // Deleting the manager also has to empty its slot, otherwise GetTagManager would return a
    // pointer to a destroyed object. The fixture's own pointer is not cleared and must not be used
    // after this.
    Object::DeleteObject(manager);
    EXPECT_EQ(GetTagManager(), nullptr);
}
} // namespace
