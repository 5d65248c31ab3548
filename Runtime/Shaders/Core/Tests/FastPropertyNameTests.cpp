#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

namespace
{
std::vector<std::string> g_Logged;

void RecordLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    g_Logged.push_back(message);
}

struct LogScope
{
    LogScope()
    {
        g_Logged.clear();
        SetLogPreprocessHook(&RecordLog);
    }
    ~LogScope() { SetLogPreprocessHook(nullptr); }
};
} // namespace

// Globals like a unit's: initialised before main, so their Init is queued.
FastPropertyName gQueuedDirect;
FastPropertyName gQueuedFromBuffer;
FastPropertyName gQueuedBuiltin;
[[maybe_unused]] const bool gQueuedInit = []
{
    gQueuedDirect.Init("_TestQueuedDirect");
    char buffer[32];
    std::strcpy(buffer, "_TestFromBuffer");
    gQueuedFromBuffer.Init(buffer);
    std::memset(buffer, 'x', sizeof(buffer) - 1); // the queued request must not read this buffer again
    gQueuedBuiltin.Init("_Time");
    return true;
}();

TEST(FastPropertyName, RequestsBeforeTheRegistryAreQueuedThenNumberedInQueueOrder)
{
    EXPECT_FALSE(FastPropertyNameRegistryExists());
    EXPECT_EQ(gQueuedDirect.index, -1);
    EXPECT_STREQ(gQueuedDirect.GetName(), "<noninit>");
    EXPECT_GT(GetQueuedFastPropertyNameCount(), 0);

    InitPropertyNameRegistry();
    EXPECT_EQ(GetQueuedFastPropertyNameCount(), 0);
    EXPECT_STREQ(gQueuedDirect.GetName(), "_TestQueuedDirect");
    // The copied text was interned, not the scribbled buffer; the built-in between did not take a number.
    EXPECT_STREQ(gQueuedFromBuffer.GetName(), "_TestFromBuffer");
    EXPECT_EQ(gQueuedFromBuffer.index, gQueuedDirect.index + 1);
    EXPECT_EQ(gQueuedBuiltin.index, kPropertyNameBuiltinVector | 70);

    // Registry numbers are dense from 0: every queued name of every unit got one in order.
    const int32_t count = GetFastPropertyNameCount();
    for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(FindFastPropertyName(GetFastPropertyNameString(i)), i);
    InitPropertyNameRegistry();
    EXPECT_EQ(GetFastPropertyNameCount(), count);
}

TEST(FastPropertyName, NumbersEncodeBuiltinsAndNamesReadBack)
{
    InitPropertyNameRegistry();
    const int32_t first = GetFastPropertyNameCount();
    const struct
    {
        const char* name;
        int32_t index;
    } cases[] = {
        {"_TestFirstOwn", first},
        {"glstate_light2_position", kPropertyNameBuiltinVector | 10},
        {"quarn_World2Shadow0", int32_t(kPropertyNameBuiltinMatrix | 5u)},
        {"_World2Shadow", int32_t(kPropertyNameBuiltinMatrix | 5u)},
        {"bump", int32_t(kPropertyNameBuiltinTexture | 7u)},
        {"_projectionparams", first + 1}, // case-sensitive: not the built-in vector
        {"_TestFirstOwn", first},
    };
    for (const auto& c : cases)
    {
        FastPropertyName name;
        name.Init(c.name);
        EXPECT_EQ(name.index, c.index) << c.name;
        EXPECT_EQ(FastPropertyName::IndexOf(c.name), c.index) << c.name;
    }
    EXPECT_EQ(GetFastPropertyNameCount(), first + 2);
    // Aliases read back as their table's text.
    EXPECT_STREQ(FastPropertyName{kPropertyNameBuiltinVector | 10}.GetName(), "quarn_LightPosition2");
    EXPECT_STREQ(FastPropertyName{first}.GetName(), "_TestFirstOwn");

    // Numbers that name nothing read as "<noninit>": unset, past the registry, past each built-in table.
    for (int32_t index : {-1, first + 2, 0x3FFFFFFF, kPropertyNameBuiltinVector | 118,
                          int32_t(kPropertyNameBuiltinMatrix | 17u), int32_t(kPropertyNameBuiltinTexture | 24u),
                          int32_t(kPropertyNameBuiltinTexture | 0x3FFFFFFEu)})
        EXPECT_STREQ(FastPropertyName{index}.GetName(), "<noninit>") << std::hex << index;
}

TEST(FastPropertyName, HashIsTheLow28BitsOfCrc32AndFindsTheRegisteredName)
{
    EXPECT_EQ(ComputePropertyNameHash(""), 0u);
    EXPECT_EQ(ComputePropertyNameHash("abc"), 0x052441C2u);
    int32_t found = 7;
    FindPropertyNameByHash(ComputePropertyNameHash("abc"), found);
    EXPECT_EQ(found, -1); // no registry yet

    InitPropertyNameRegistry();
    const int32_t index = FastPropertyName::IndexOf("abc");
    FindPropertyNameByHash(0x052441C2u, found);
    EXPECT_EQ(found, index);
    FindPropertyNameByHash(ComputePropertyNameHash("_NeverInterned"), found);
    EXPECT_EQ(found, -1);
}

TEST(FastPropertyName, IndexOfBeforeTheRegistryAnswersMinusOneLogged)
{
    LogScope logs;
    const int32_t queued = GetQueuedFastPropertyNameCount();
    EXPECT_EQ(FastPropertyName::IndexOf("_TestEarly"), -1);
    ASSERT_EQ(g_Logged.size(), 1u);
    EXPECT_NE(g_Logged[0].find("registry does not exist"), std::string::npos);
    // Nothing was queued that would later write through a dangling pointer.
    EXPECT_EQ(GetQueuedFastPropertyNameCount(), queued);
    InitPropertyNameRegistry();
    EXPECT_EQ(FindFastPropertyName("_TestEarly"), -1);
}

TEST(FastPropertyName, QueueRefusesRequestsPastItsSizeAndNullNames)
{
    LogScope logs;
    std::vector<FastPropertyName> names(kMaxPendingPropertyNames + 2);
    const int32_t alreadyQueued = GetQueuedFastPropertyNameCount();
    for (size_t i = 0; i < names.size(); ++i)
        names[i].Init(("_TestQueued" + std::to_string(i)).c_str());
    EXPECT_EQ(GetQueuedFastPropertyNameCount(), kMaxPendingPropertyNames);
    const size_t refused = names.size() - size_t(kMaxPendingPropertyNames - alreadyQueued);
    EXPECT_EQ(g_Logged.size(), refused);

    FastPropertyName empty;
    empty.Init(nullptr);
    EXPECT_EQ(g_Logged.size(), refused + 1);
    EXPECT_EQ(FastPropertyName::IndexOf(nullptr), -1);

    InitPropertyNameRegistry();
    EXPECT_STREQ(names[0].GetName(), "_TestQueued0");
    EXPECT_EQ(names.back().index, -1);
    EXPECT_EQ(empty.index, -1);
}

TEST(FastPropertyName, ThreadsInterningTheSameNamesAgreeOnTheirNumbers)
{
    InitPropertyNameRegistry();
    std::vector<int32_t> seen[2];
    auto intern = [](std::vector<int32_t>& out) {
        for (int i = 0; i < 300; ++i)
            out.push_back(FastPropertyName::IndexOf(("_TestShared" + std::to_string(i)).c_str()));
    };
    std::thread loader(intern, std::ref(seen[0]));
    intern(seen[1]);
    loader.join();
    EXPECT_EQ(seen[0], seen[1]);
    for (int i = 0; i < 300; ++i)
        EXPECT_STREQ(FastPropertyName{seen[0][size_t(i)]}.GetName(), ("_TestShared" + std::to_string(i)).c_str());
}

TEST(FastPropertyName, ARecreatedRegistryInternsTheQueuedNamesAgainWithNewNumbers)
{
    InitPropertyNameRegistry();
    const int32_t before = gQueuedDirect.index;
    CleanupPropertyNameRegistry();
    EXPECT_FALSE(FastPropertyNameRegistryExists());
    EXPECT_STREQ(FastPropertyName{kPropertyNameBuiltinVector | 70}.GetName(), "_Time"); // tables are static text
    InitPropertyNameRegistry();
    EXPECT_GT(gQueuedDirect.index, before);
    EXPECT_STREQ(gQueuedDirect.GetName(), "_TestQueuedDirect");
    CleanupPropertyNameRegistry();
}

TEST(FastPropertyName, ARecreatedRegistryKeepsTheLostNumbersAsEmptyPlacesSoNumberNNamesElementN)
{
    InitPropertyNameRegistry();
    const int32_t lost = FastPropertyName::IndexOf("_TestPaddingLost");
    CleanupPropertyNameRegistry();
    InitPropertyNameRegistry();
    // The counter is never reset: the new name's number is past every earlier one, and GetName answers
    // for it because the array holds an empty place for each number the lost registry handed out.
    const int32_t fresh = FastPropertyName::IndexOf("_TestPaddingFresh");
    ASSERT_GT(fresh, lost);
    EXPECT_EQ(GetFastPropertyNameCount(), fresh + 1);
    EXPECT_STREQ(FastPropertyName{fresh}.GetName(), "_TestPaddingFresh");
    EXPECT_STREQ(GetFastPropertyNameString(fresh), "_TestPaddingFresh");
    EXPECT_STREQ(FastPropertyName{lost}.GetName(), "<noninit>");
    EXPECT_EQ(GetFastPropertyNameString(lost), nullptr);
    EXPECT_EQ(FindFastPropertyName("_TestPaddingLost"), -1);
    // Queued names were interned again with numbers that read back as their own text.
    EXPECT_STREQ(GetFastPropertyNameString(gQueuedDirect.index), "_TestQueuedDirect");
    CleanupPropertyNameRegistry();
}

TEST(FastPropertyName, TheRegistryKeepsGrowingAcrossMemoryManagerRestartsAndRecreations)
{
    // As consecutive test fixtures do: the memory manager starts and shuts down around each, and some
    // recreate the registry. Names interned in a later round must still get numbers.
    SetMainThreadID();
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        GetMemoryManager().AttachCurrentThread(0);
        InitPropertyNameRegistry();
        for (int i = 0; i < 300; ++i)
        {
            const std::string text = "_TestRound" + std::to_string(round) + "_" + std::to_string(i);
            FastPropertyName name;
            name.Init(text.c_str());
            ASSERT_NE(name.index, -1) << text;
            ASSERT_STREQ(name.GetName(), text.c_str());
        }
        if (round == 1)
            CleanupPropertyNameRegistry();
        GetMemoryManager().DetachCurrentThread();
    }
    CleanupPropertyNameRegistry();
}
