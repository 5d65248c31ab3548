// The shell services the scripts' bindings read: preferences by escaped key and kind, kept across a save
// into a fresh store; the device texts; the touch table and controller list, empty until filled.
#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/UserDefaults.h"
#include "Runtime/ShellGlue/Services/DeviceTexts.h"
#include "Runtime/ShellGlue/Services/InputSources.h"
#include "Runtime/ShellGlue/Services/PlayerPreferences.h"

namespace
{
// Gives each test an empty library directory and opens the process-wide preference store over it.
// The process id in the name keeps test processes running side by side apart; tests within one
// process reuse the path one after another, so it is removed before and after each.
class PlayerPrefs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Library = testing::TempDir() + "prefs-library-" + std::to_string(getpid());
        ASSERT_EQ(system(("rm -rf '" + m_Library + "'").c_str()), 0);
        // Must come before the storage is opened, which takes no path and finds its file under
        // this library.
        QuarnSetLibraryPath(m_Library.c_str());
        ASSERT_TRUE(OpenPlayerPrefsStorage());
    }
    void TearDown() override
    {
        GetStandardUserDefaults().Open("");
        QuarnSetLibraryPath(nullptr);
        ASSERT_EQ(system(("rm -rf '" + m_Library + "'").c_str()), 0);
    }
    // The file behind the store. Tests read and overwrite it directly to stand for a previous run
    // or for damage.
    std::string File() const { return m_Library + "/Preferences/user.defaults"; }

    std::string m_Library;
};

TEST_F(PlayerPrefs, ReadsAnswerTheDefaultUnlessTheStoredKindMatches)
{
    PlayerPrefsSetInt("int", 12);
    PlayerPrefsSetFloat("float", 1.5f);
    PlayerPrefsSetString("text", "words");
    PlayerPrefsSetString("empty", "");
    struct Case
    {
        const char* key;
        int32_t asInt;
        float asFloat;
        const char* asString;
        bool has;
    };
    // The fallbacks -1, -1.0 and "default" differ from all stored values, so a fallback cannot
    // pass for a stored one. Nothing is converted: the integer 12 read as a float gives the
    // caller's -1.0, though the key exists. A stored empty string is a value, not a missing one.
    const Case cases[] = {
        {"int", 12, -1.0f, "default", true},
        {"float", -1, 1.5f, "default", true},
        {"text", -1, -1.0f, "words", true},
        {"empty", -1, -1.0f, "", true},
        {"missing", -1, -1.0f, "default", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PlayerPrefsGetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(PlayerPrefsGetFloat(c.key, -1.0f), c.asFloat) << c.key;
        EXPECT_EQ(PlayerPrefsGetString(c.key, "default"), c.asString) << c.key;
        EXPECT_EQ(PlayerPrefsHasKey(c.key), c.has) << c.key;
    }
    // At signs are stored as underscores: both spellings name one preference.
    EXPECT_EQ(PlayerPrefsKey("a@b@"), "a_b_");
    // Checked in both directions: written with the at sign and read with the underscore, then the
    // other way round, where 4 must replace 3 instead of making a second entry.
    PlayerPrefsSetInt("level@1", 3);
    EXPECT_EQ(PlayerPrefsGetInt("level_1", 0), 3);
    PlayerPrefsSetInt("level_1", 4);
    EXPECT_EQ(PlayerPrefsGetInt("level@1", 0), 4);
}

TEST_F(PlayerPrefs, SavedValuesAreReadBackByAFreshStore)
{
    PlayerPrefsSetInt("deaths", -3);
    PlayerPrefsSetFloat("volume", 0.75f);
    PlayerPrefsSetString("name@slot", "one");
    ASSERT_TRUE(PlayerPrefsSave());

    // A fresh store over the same file, then the standard store reopened as the next run would.
    UserDefaultsStore fresh(File());
    // The store itself is asked for the escaped key, because the at sign is replaced in the
    // preference functions above it.
    EXPECT_TRUE(fresh.Has("name_slot"));
    // Reopening makes the store read its file again, so the values below come from what was saved.
    ASSERT_TRUE(OpenPlayerPrefsStorage());
    EXPECT_EQ(PlayerPrefsGetInt("deaths", 0), -3);
    EXPECT_EQ(PlayerPrefsGetFloat("volume", 0.0f), 0.75f);
    // A float read back from the file is still not an integer.
    EXPECT_EQ(PlayerPrefsGetInt("volume", 9), 9);
    EXPECT_EQ(PlayerPrefsGetString("name@slot", ""), "one");
}

TEST_F(PlayerPrefs, AnUnreadableFileIsMovedAsideNotOverwritten)
{
    { std::ofstream(File(), std::ios::binary) << "not preferences"; }
    // Opening succeeds over a file that cannot be parsed and begins with no values, so a bad file
    // does not keep the player from running.
    ASSERT_TRUE(OpenPlayerPrefsStorage());
    EXPECT_FALSE(PlayerPrefsHasKey("anything"));
    PlayerPrefsSetInt("new", 1);
    // The save writes the new value to the usual path; the old bytes must by then be under the
    // other name.
    ASSERT_TRUE(PlayerPrefsSave());
    std::ifstream kept(File() + ".unreadable", std::ios::binary);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "not preferences");
}

TEST_F(PlayerPrefs, NumbersOfOtherWritersReadByTheirTypeCodeAndKeepItAcrossARestart)
{
    // Written through the store because PlayerPrefsSetInt and PlayerPrefsSetFloat give no choice
    // of type code.
    UserDefaultsStore& store = GetStandardUserDefaults();
    struct Case
    {
        char type;
        int32_t asInt;
        float asFloat;
    };
    // Integer codes read as integers, 'f' and 'd' as floats, and nothing as the other kind.
    const Case cases[] = {{'c', 1, -1.0f}, {'C', 1, -1.0f}, {'i', 1, -1.0f}, {'I', 1, -1.0f}, {'s', 1, -1.0f},
                          {'S', 1, -1.0f}, {'l', 1, -1.0f}, {'L', 1, -1.0f}, {'q', 1, -1.0f}, {'Q', 1, -1.0f},
                          {'f', -1, 1.0f}, {'d', -1, 1.0f}};
    // Pass 0 writes each value and reads it from the open store. Pass 1 writes nothing, so what it
    // reads came from the file saved at the end of pass 0.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const Case& c : cases)
        {
            // One key per code. "number c" and "number C" differ in case alone, so keys must be
            // compared with case.
            const std::string key = std::string("number ") + c.type;
            if (pass == 0)
            {
                if (c.type == 'f')
                    store.SetFloat(key, 1.0f);
                else if (c.type == 'd')
                    store.SetDouble(key, 1.0);
                else
                    store.SetInteger(key, 1, c.type);
            }
            EXPECT_EQ(PlayerPrefsGetInt(key, -1), c.asInt) << key << " pass " << pass;
            EXPECT_EQ(PlayerPrefsGetFloat(key, -1.0f), c.asFloat) << key << " pass " << pass;
            EXPECT_EQ(PlayerPrefsGetString(key, "default"), "default") << key;
            UserDefaultValue value;
            ASSERT_TRUE(store.Get(key, value));
            // Reading the right number is not enough: a value stored as 's' must keep that code
            // through the save and not come back as another integer type.
            EXPECT_EQ(value.numberType, c.type) << key << " pass " << pass;
        }
        // The next run: saved, then the store reopened over the file.
        ASSERT_TRUE(PlayerPrefsSave());
        ASSERT_TRUE(OpenPlayerPrefsStorage());
    }
    PlayerPrefsSetFloat("half", 0.5f);
    PlayerPrefsSetInt("minus", -3);
    // 0.5 is not rounded to 0, nor is -3 turned into a float: both reads give the caller's
    // fallback.
    EXPECT_EQ(PlayerPrefsGetInt("half", 7), 7);
    EXPECT_EQ(PlayerPrefsGetFloat("half", 0.0f), 0.5f);
    EXPECT_EQ(PlayerPrefsGetFloat("minus", 1.5f), 1.5f);
    PlayerPrefsSetInt("", 8); // an empty key is a key
    EXPECT_TRUE(PlayerPrefsHasKey(""));
    EXPECT_EQ(PlayerPrefsGetInt("", 0), 8);
}

TEST_F(PlayerPrefs, ADamagedFileKeepsItsValidValuesAndNoKeptFileIsReplaced)
{
    PlayerPrefsSetInt("first", 1);
    PlayerPrefsSetString("second", "two");
    ASSERT_TRUE(PlayerPrefsSave());
    std::string bytes;
    {
        std::ifstream in(File(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Guards the subtraction below, which would wrap around for a file shorter than two bytes.
    ASSERT_GT(bytes.size(), 4u);
    // Losing the last two bytes spoils the value at the end, "second", while "first" before it
    // stays readable.
    const std::string damaged = bytes.substr(0, bytes.size() - 2);
    // The second run meets the same damage while the first run's kept file still exists, so it has
    // to choose the next name, ".unreadable.1", and must not replace the earlier one.
    for (int run = 0; run < 2; ++run)
    {
        { std::ofstream(File(), std::ios::binary | std::ios::trunc) << damaged; }
        ASSERT_TRUE(OpenPlayerPrefsStorage());
        EXPECT_EQ(PlayerPrefsGetInt("first", 0), 1);
        EXPECT_FALSE(PlayerPrefsHasKey("second"));
        // Writes a sound file in place of the damaged one. The kept copies must survive this too.
        ASSERT_TRUE(PlayerPrefsSave());
    }
    // Both damaged files are kept, under two names.
    for (const std::string& aside : {File() + ".unreadable", File() + ".unreadable.1"})
    {
        std::ifstream kept(aside, std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function, not a string.
        const std::string keptBytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
        EXPECT_EQ(keptBytes, damaged) << aside;
    }
}

TEST(InputSourcesThreads, AnAccelerationWrittenOnTheMotionThreadIsReadWhole)
{
    // Each sample holds one number three times, so a read that mixed two writes would show unequal
    // parts, such as 41, 42, 42.
    std::thread motion([] {
        for (int i = 1; i <= 2000; ++i)
        {
            const float sample[3] = {float(i), float(i), float(i)};
            SetLastAcceleration(sample);
        }
    });
    // Reads may fall before, during or after the writes. Only the equality of the three parts is
    // checked, since which sample is seen depends on timing.
    for (int i = 0; i < 2000; ++i)
    {
        float read[3];
        GetLastAcceleration(read);
        ASSERT_EQ(read[0], read[1]);
        ASSERT_EQ(read[1], read[2]);
    }
    motion.join();
    // The last acceleration is shared by the process, so the final 2000 is replaced with zeros for
    // later tests.
    const float zero[3] = {};
    SetLastAcceleration(zero);
}

TEST(DeviceTexts, SystemAndProcessorTextsComeFromTheKernelNames)
{
    EXPECT_EQ(GetOperatingSystemText(), "iPhone OS 9.1");
    // The expected processor text is taken from the running machine, so the test holds on any
    // processor.
    utsname name{};
    ASSERT_EQ(uname(&name), 0);
    EXPECT_EQ(GetProcessorTypeText(), name.machine);
    // An empty or null machine name gives the fixed text, so callers get something to show in
    // either case.
    EXPECT_EQ(ProcessorTypeOfMachine(""), "UNKNOWN");
    EXPECT_EQ(ProcessorTypeOfMachine(nullptr), "UNKNOWN");
}

TEST(InputSources, TouchesAndControllersAreEmptyUntilFilled)
{
    TouchRecord record{};
    // Holds only if nothing in the process has published touches before; the test empties the
    // table and the list again for the same reason.
    EXPECT_EQ(GetTouchCount(), 0);
    EXPECT_FALSE(GetTouchRecord(0, &record));
    // Begins with an entry to show that the list is replaced, not appended to, even when there are
    // no controllers.
    std::vector<std::string> names{"stale"};
    GetJoystickNames(names);
    EXPECT_TRUE(names.empty());

    TouchRecord touches[2] = {};
    touches[0].fingerId = 4;
    touches[1].fingerId = 9;
    touches[1].azimuthAngle = 0.5f;
    PublishTouches(touches, 2);
    // With two touches, index 2 is the first one past the end. The extremes catch a bounds check
    // that overflows or mishandles negative numbers.
    for (int32_t index : {-1, 2, INT_MAX, INT_MIN})
        EXPECT_FALSE(GetTouchRecord(index, &record)) << index;
    // Index 0 is valid here, so the refusal is due to the null record alone.
    EXPECT_FALSE(GetTouchRecord(0, nullptr));
    ASSERT_TRUE(GetTouchRecord(1, &record));
    EXPECT_EQ(record.fingerId, 9);
    EXPECT_EQ(record.azimuthAngle, 0.5f);
    // More touches than the table holds keep the first ones.
    std::vector<TouchRecord> many(kMaxPublishedTouches + 5);
    // Five more than fit: the count stops at the table's size.
    PublishTouches(many.data(), many.size());
    EXPECT_EQ(GetTouchCount(), int32_t(kMaxPublishedTouches));
    // A null list counts as no touches whatever the count says, and clears what was published
    // before.
    PublishTouches(nullptr, 3);
    EXPECT_EQ(GetTouchCount(), 0);

    SetConnectedControllers({"pad", std::string(200, 'n')});
    GetJoystickNames(names);
    ASSERT_EQ(names.size(), 2u);
    // Names are cut at 127 characters, so the 200 given come back shorter.
    EXPECT_EQ(names[1], std::string(127, 'n'));
    SetConnectedControllers({});
}
} // namespace
