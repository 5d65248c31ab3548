/*
 * Checks how the connect settings move between memory and stored bytes, and how their manager slot
 * finds them. One test stores a hand-made record that lacks the purchasing part and reads it into
 * a real settings object, so what happens to the absent part can be seen. The other builds the
 * type tree of a settings object, writes the object into memory blocks and reads those blocks back
 * through the same tree. The fixture sets the main thread id and the manager context before each
 * test body constructs a settings object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Player/Tests/StoredDataSupport.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "Runtime/Services/Analytics/QuarnConnectSettings.h"

namespace
{
/// A stored analytics record written without the manager's code.
struct StoredAnalytics
{
    // The same name is passed for the member in the settings record below, and the layout test
    // expects it for the real record too.
    QUARN_TRANSFER_TYPE("QuarnAnalyticsSettings")
    bool enabled = true;
    // The three flags are the opposite of what Reset leaves, so the same fields show first the
    // read and then the reset.
    bool initializeOnStartup = false;
    bool testMode = true;
    std::string eventUrl = "http://127.0.0.1:1/events";
    std::string configUrl = "http://127.0.0.1:1/config";
};
template <class TransferFunction> void StoredAnalytics::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(enabled, "m_Enabled");
    transfer.Transfer(initializeOnStartup, "m_InitializeOnStartup");
    transfer.Transfer(testMode, "m_TestMode");
    // Three bools take 3 bytes; the padding brings the URL's length prefix to offset 4 of the
    // record.
    transfer.Align();
    transfer.Transfer(eventUrl, "m_TestEventUrl");
    // A string is a 4-byte length and its bytes: the 25 characters of the event URL take 29 bytes,
    // padded to 32.
    transfer.Align();
    transfer.Transfer(configUrl, "m_TestConfigUrl");
    transfer.Align();
}

/// A settings file of a layout without the purchasing record.
struct StoredSettingsWithoutPurchasing
{
    // Carries the type name of the real settings but one record fewer, so the root is what the
    // reader expects and only a child is absent.
    QUARN_TRANSFER_TYPE("QuarnConnectSettings")
    StoredAnalytics analytics;
};
template <class TransferFunction> void StoredSettingsWithoutPurchasing::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(analytics, "QuarnAnalyticsSettings");
}

class ConnectSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMainThreadID();
        InitManagerContext();
    }
};

TEST_F(ConnectSettingsTest, AFileWithoutThePurchasingRecordReadsTheAnalyticsSettingsAndKeepsPurchasingDefaults)
{
    QuarnConnectSettings settings(kMemBaseObject, kCreateObjectDefault);
    // Set by hand before the read, so the check afterwards can tell a record that was left alone
    // from one that was cleared to false.
    settings.m_PurchasingSettings.m_TestMode = true;
    StoredSettingsWithoutPurchasing stored;
    ASSERT_TRUE(PlayerTests::ReadStored(stored, settings, true));
    EXPECT_TRUE(settings.m_AnalyticsSettings.m_Enabled);
    EXPECT_FALSE(settings.m_AnalyticsSettings.m_InitializeOnStartup);
    EXPECT_TRUE(settings.m_AnalyticsSettings.m_TestMode);
    EXPECT_EQ(settings.m_AnalyticsSettings.m_TestEventUrl, "http://127.0.0.1:1/events");
    EXPECT_EQ(settings.m_AnalyticsSettings.m_TestConfigUrl, "http://127.0.0.1:1/config");
    EXPECT_FALSE(settings.m_PurchasingSettings.m_Enabled);
    EXPECT_TRUE(settings.m_PurchasingSettings.m_TestMode);

    // Reset turns analytics and its test mode off, starts at start-up, and keeps the URLs and purchasing.
    settings.Reset();
    EXPECT_FALSE(settings.m_AnalyticsSettings.m_Enabled);
    EXPECT_TRUE(settings.m_AnalyticsSettings.m_InitializeOnStartup);
    EXPECT_FALSE(settings.m_AnalyticsSettings.m_TestMode);
    EXPECT_EQ(settings.m_AnalyticsSettings.m_TestEventUrl, "http://127.0.0.1:1/events");
    EXPECT_TRUE(settings.m_PurchasingSettings.m_TestMode);
}

TEST_F(ConnectSettingsTest, TheStoredLayoutIsTheTwoRecordsInOrderAndReadsBackWhatItWrote)
{
    QuarnConnectSettings written(kMemBaseObject, kCreateObjectDefault);
    written.m_PurchasingSettings.m_Enabled = true;
    written.m_AnalyticsSettings.m_Enabled = true;
    written.m_AnalyticsSettings.m_TestMode = true;
    // These 20 characters are stored as 24 bytes with their length. The config URL is left unset,
    // which covers the empty string: it takes just its 4-byte length.
    written.m_AnalyticsSettings.m_TestEventUrl = "http://127.0.0.1:2/e";
    TypeTree tree;
    // The tree is both checked here and handed to the reader below, so it has to describe the
    // object that is written.
    GenerateTypeTree(written, tree, 0);
    std::vector<std::string> nodes;
    // Flattens two levels into "name:type" strings, a record first and then its fields with a
    // leading space. The order of the list is the order of transfer, so a swapped or renamed field
    // shows up here.
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.NextSibling())
    {
        nodes.push_back(std::string(child.Name()) + ":" + child.Type());
        for (TypeTreeCursor field = child.FirstChild(); field.IsValid(); field = field.NextSibling())
            nodes.push_back(std::string(" ") + field.Name() + ":" + field.Type());
    }
    EXPECT_EQ(nodes, (std::vector<std::string>{"QuarnPurchasingSettings:QuarnPurchasingSettings", " m_Enabled:bool",
                                               " m_TestMode:bool", "QuarnAnalyticsSettings:QuarnAnalyticsSettings",
                                               " m_Enabled:bool", " m_InitializeOnStartup:bool", " m_TestMode:bool",
                                               " m_TestEventUrl:string", " m_TestConfigUrl:string"}));

    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    written.TransferWrite(writer);
    ASSERT_TRUE(writer.FinishWriting());
    // Two bools and padding, three bools and padding, two strings of length-prefixed bytes padded to 4.
    EXPECT_EQ(sink.GetSize(), 4u + 4u + (4u + 20u) + 4u);
    // The sum is 36 bytes. The block source, the reader and its cached reader are all given this
    // same range.
    const uint64_t size = sink.GetSize();
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
    QuarnConnectSettings read(kMemBaseObject, kCreateObjectDefault);
    TolerantBinaryReader reader(0, kMemTempAlloc);
    // The reader gets the tree of the written data first, then its cached reader gets the bytes.
    // Both come before the transfer, and End comes before the failure flag is read.
    reader.Init(tree.Root(), 0, size, 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, size);
    read.TransferTolerantRead(reader);
    reader.End();
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_TRUE(read.m_PurchasingSettings.m_Enabled);
    EXPECT_TRUE(read.m_AnalyticsSettings.m_TestMode);
    EXPECT_EQ(read.m_AnalyticsSettings.m_TestEventUrl, "http://127.0.0.1:2/e");
    EXPECT_EQ(read.m_AnalyticsSettings.m_TestConfigUrl, "");

    // Its slot finds it.
    EXPECT_EQ(GetQuarnConnectSettingsPtr(), nullptr);
    // Two settings objects exist by now and the slot was still null: constructing one does not
    // register it.
    SetManagerInSlot(kQuarnConnectSettingsSlot, &read);
    EXPECT_EQ(GetQuarnConnectSettingsPtr(), &read);
    // Emptied before `read` goes out of scope, as the slot would otherwise keep the address of a
    // destroyed object.
    SetManagerInSlot(kQuarnConnectSettingsSlot, nullptr);
}
} // namespace
