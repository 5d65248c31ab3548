/*
 * Checks the process-wide table of runtime statics, whose entries are created by ascending order
 * value and destroyed in reverse. The callback tests pass a Probe as user data, and the callbacks
 * append "create" or "destroy" with its name to a Journal, so the order of calls can be read back
 * as strings. The last two tests use RuntimeStatic objects instead and watch the held pointer,
 * with Counted tallying constructions in the first of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
// Each test records into its own journal, so callbacks of entries registered by other tests
// (the table is process-wide) never disturb its expectations.
struct Journal
{
    std::vector<std::string> events;
};

// Passed through the table as a plain void pointer. It does not own the journal, which must live
// as long as the entry.
struct Probe
{
    Journal* journal;
    std::string name;
};

void RecordCreate(void* userData)
{
    Probe* probe = static_cast<Probe*>(userData);
    probe->journal->events.push_back("create " + probe->name);
}

void RecordDestroy(void* userData)
{
    Probe* probe = static_cast<Probe*>(userData);
    probe->journal->events.push_back("destroy " + probe->name);
}

// The counters are process-wide and are not reset, so a test compares them with values taken
// beforehand.
struct Counted
{
    static int constructed;
    static int destroyed;
    int value = 42;
    Counted() { ++constructed; }
    ~Counted() { ++destroyed; }
};
int Counted::constructed = 0;
int Counted::destroyed = 0;
} // namespace

TEST(RuntimeStatics, CreatedByOrderAndDestroyedInExactReverse)
{
    // Static storage, because the entries stay in the table after this test and passes run by
    // later tests still call back into these objects.
    static Journal journal;
    static Probe first{&journal, "A5"};
    static Probe second{&journal, "B1"};
    static Probe third{&journal, "C5"};
    RegisterRuntimeStatic(&RecordCreate, &RecordDestroy, 5, &first);
    RegisterRuntimeStatic(&RecordCreate, &RecordDestroy, 1, &second);
    Probe* returned = RegisterRuntimeStaticFor(&third, &RecordCreate, &RecordDestroy, 5, &third);
    EXPECT_EQ(returned, &third);

    CreateRuntimeStatics();
    ASSERT_EQ(journal.events.size(), 3u);
    // A5 and C5 share order 5, so just the entry with order 1 has a fixed place. The order of the
    // other two is taken from the journal.
    EXPECT_EQ(journal.events[0], "create B1");
    std::vector<std::string> created(journal.events.begin(), journal.events.end());

    // A second pass creates nothing again.
    CreateRuntimeStatics();
    ASSERT_EQ(journal.events.size(), 3u);

    DestroyRuntimeStatics();
    ASSERT_EQ(journal.events.size(), 6u);
    // substr(7) cuts off "create ", leaving the name. Event 3 is compared with created[2], event 4
    // with created[1] and event 5 with created[0].
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(journal.events[3 + i], "destroy " + created[2 - i].substr(7));

    // Destroyed statics are made again, so start-up and shutdown can repeat in one process.
    CreateRuntimeStatics();
    ASSERT_EQ(journal.events.size(), 9u);
    EXPECT_EQ(journal.events[6], "create B1");
    DestroyRuntimeStatics();
    EXPECT_EQ(journal.events.size(), 12u);
}

TEST(RuntimeStatics, NullCreateIsNeverCreatedButStillDestroyed)
{
    static Journal journal;
    static Probe probe{&journal, "X"};
    RegisterRuntimeStatic(nullptr, &RecordDestroy, 0, &probe);
    CreateRuntimeStatics();
    EXPECT_TRUE(journal.events.empty());
    DestroyRuntimeStatics();
    ASSERT_EQ(journal.events.size(), 1u);
    EXPECT_EQ(journal.events[0], "destroy X");
}

namespace
{
Journal g_LateJournal;
Probe g_Late{&g_LateJournal, "late"};

// Adds an entry while a creation pass is running. Its order of -100 is below the running entry's
// 3, so a pass that walked a sorted list once would already be beyond its place.
void RegisterLateStatic(void* userData)
{
    RecordCreate(userData);
    RegisterRuntimeStatic(&RecordCreate, &RecordDestroy, -100, &g_Late);
}
} // namespace

TEST(RuntimeStatics, EntryRegisteredDuringCreationIsCreatedInTheSamePass)
{
    static Probe early{&g_LateJournal, "early"};
    RegisterRuntimeStatic(&RegisterLateStatic, nullptr, 3, &early);
    CreateRuntimeStatics();
    ASSERT_EQ(g_LateJournal.events.size(), 2u);
    EXPECT_EQ(g_LateJournal.events[0], "create early");
    EXPECT_EQ(g_LateJournal.events[1], "create late");
}

TEST(RuntimeStatics, RuntimeStaticObjectLifecycle)
{
    static RuntimeStatic<Counted> atStartup(kMemDefault, "Tests", "AtStartup", kRuntimeStaticCreateAtStartup, 2);
    EXPECT_EQ(atStartup.Get(), nullptr);
    // Taken after the holder is declared: a startup holder constructs its object in the creation
    // pass, not in its own constructor.
    const int constructedBefore = Counted::constructed;

    CreateRuntimeStatics();
    ASSERT_NE(atStartup.Get(), nullptr);
    EXPECT_EQ(atStartup->value, 42);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(atStartup.Get()) % 16, 0u);
    EXPECT_EQ(Counted::constructed, constructedBefore + 1);

    const int destroyedBefore = Counted::destroyed;
    DestroyRuntimeStatics();
    EXPECT_EQ(atStartup.Get(), nullptr);
    EXPECT_EQ(Counted::destroyed, destroyedBefore + 1);
}

TEST(RuntimeStatics, ImmediateModeCreatesAtRegistrationAndNamesAreCut)
{
    static RuntimeStatic<Counted> immediate(kMemDefault, "An area name that is far longer than thirty-one",
                                            "Object", kRuntimeStaticCreateImmediately, 0);
    ASSERT_NE(immediate.Get(), nullptr);
    // The name is cut to its first 31 characters.
    EXPECT_EQ(std::string(immediate.GetAreaName()), "An area name that is far longer");
    EXPECT_EQ(std::string(immediate.GetObjectName()), "Object");
    Counted* object = immediate.Get();
    CreateRuntimeStatics();
    // An object made at registration must be kept by the creation pass, not built a second time.
    EXPECT_EQ(immediate.Get(), object);
    DestroyRuntimeStatics();
    EXPECT_EQ(immediate.Get(), nullptr);
}
