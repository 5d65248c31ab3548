// User defaults: texts stored by key, the default for keys that hold none; typed values kept across a
// Synchronize and read back by a fresh store; the file reader's refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Shell/UserDefaults.h"

namespace
{
TEST(UserDefaults, StoresTextsByKeyAndAnswersTheDefaultOtherwise)
{
    EXPECT_EQ(GetUserDefaultString("unset", "fallback"), "fallback");
    EXPECT_TRUE(SetUserDefaultString("key", "one"));
    EXPECT_EQ(GetUserDefaultString("key", "fallback"), "one");
    EXPECT_TRUE(SetUserDefaultString("key", "two"));
    EXPECT_EQ(GetUserDefaultString("key", "fallback"), "two");
    // Keys are exact: case matters.
    EXPECT_EQ(GetUserDefaultString("KEY", "fallback"), "fallback");
    // An empty text is a stored value, not a missing one.
    EXPECT_TRUE(SetUserDefaultString("empty", ""));
    EXPECT_EQ(GetUserDefaultString("empty", "fallback"), "");
}

TEST(UserDefaults, ConcurrentWritersAndReadersSeeWholeValues)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            const std::string key = "k" + std::to_string(t);
            for (int i = 0; i < 500; ++i)
            {
                SetUserDefaultString(key, std::to_string(i));
                SetUserDefaultString("shared", "value-" + std::to_string(t));
                const std::string shared = GetUserDefaultString("shared", "");
                ASSERT_EQ(shared.rfind("value-", 0), 0u);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(GetUserDefaultString("k" + std::to_string(t), ""), "499");
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(UserDefaults, TypedValuesSurviveSynchronizeIntoAFreshStore)
{
    const std::string path = testing::TempDir() + "typed-" + std::to_string(getpid()) + ".userdefaults";
    std::remove(path.c_str());
    {
        UserDefaultsStore store(path);
        EXPECT_TRUE(store.GetOpenError().empty());
        store.SetInteger("int", -7);
        store.SetInteger("big", int64_t(1) << 40);
        store.SetFloat("float", 0.25f);
        store.SetString("text", std::string("a\0b\n", 4));
        store.SetString("empty", "");
        UserDefaultValue value;
        ASSERT_TRUE(store.Get("float", value));
        EXPECT_EQ(value.numberType, 'f');
        ASSERT_TRUE(store.Synchronize());
        // Nothing but the file itself is left in the folder: the temporary one was renamed over it.
        EXPECT_EQ(ReadFile(path + ".tmp" + std::to_string(getpid())), "");
    }
    UserDefaultsStore fresh(path);
    struct Case
    {
        const char* key;
        UserDefaultValue::Kind kind;
        char numberType;
        int64_t integer;
        double real;
        std::string text;
    };
    const Case cases[] = {
        {"int", UserDefaultValue::kInteger, 'q', -7, 0.0, ""},
        {"big", UserDefaultValue::kInteger, 'q', int64_t(1) << 40, 0.0, ""},
        // A float read back from the file is a double.
        {"float", UserDefaultValue::kFloat, 'd', 0, 0.25, ""},
        {"text", UserDefaultValue::kString, 0, 0, 0.0, std::string("a\0b\n", 4)},
        {"empty", UserDefaultValue::kString, 0, 0, 0.0, ""},
    };
    for (const Case& c : cases)
    {
        UserDefaultValue value;
        ASSERT_TRUE(fresh.Get(c.key, value)) << c.key;
        EXPECT_EQ(value.kind, c.kind) << c.key;
        EXPECT_EQ(value.numberType, c.numberType) << c.key;
        EXPECT_EQ(value.integer, c.integer) << c.key;
        EXPECT_EQ(value.real, c.real) << c.key;
        EXPECT_EQ(value.text, c.text) << c.key;
    }
    EXPECT_FALSE(fresh.Has("missing"));
    std::remove(path.c_str());
}

TEST(UserDefaults, AFailedSynchronizeLeavesTheOldFile)
{
    const std::string folder = testing::TempDir() + "no-such-folder-" + std::to_string(getpid());
    UserDefaultsStore missingFolder(folder + "/defaults");
    missingFolder.SetInteger("k", 1);
    EXPECT_FALSE(missingFolder.Synchronize());

    // The destination is a non-empty folder: the rename fails, the folder and its file stay, no temporary
    // file is left behind.
    const std::string blocked = testing::TempDir() + "blocked-" + std::to_string(getpid());
    ASSERT_EQ(system(("mkdir -p '" + blocked + "' && echo kept > '" + blocked + "/inside'").c_str()), 0);
    UserDefaultsStore store(blocked);
    EXPECT_EQ(store.GetOpenError(), "not a regular file");
    store.SetInteger("k", 1);
    EXPECT_FALSE(store.Synchronize());
    EXPECT_EQ(ReadFile(blocked + "/inside"), "kept\n");
    EXPECT_EQ(ReadFile(blocked + ".tmp" + std::to_string(getpid())), "");
    ASSERT_EQ(system(("rm -rf '" + blocked + "'").c_str()), 0);

    // Without a file the store is memory only and Synchronize has nothing to do.
    UserDefaultsStore memory;
    EXPECT_TRUE(memory.Synchronize());
}

TEST(UserDefaults, MalformedFilesAreRefusedWholeWithAReason)
{
    UserDefaultsStore::Values values;
    values["a"].kind = UserDefaultValue::kInteger;
    values["a"].integer = 3;
    values["b"].kind = UserDefaultValue::kString;
    values["b"].text = "text";
    const std::string good = UserDefaultsStore::Serialize(values);

    // Every cut of a good file is refused, and so are extra bytes, a wrong header and an unknown type.
    std::vector<std::string> bad;
    for (size_t length = 0; length < good.size(); ++length)
        bad.push_back(good.substr(0, length));
    bad.push_back(good + "x");
    bad.push_back("XUDEFS01" + good.substr(8));
    std::string unknownType = good;
    unknownType[12] = 'z';
    bad.push_back(unknownType);
    // A count far beyond the bytes is refused without reserving room for it.
    std::string hugeCount = good;
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = char(0xFF);
    bad.push_back(hugeCount);
    // A key length past the end.
    std::string longKey = good;
    longKey[13] = char(0xFF);
    longKey[14] = char(0xFF);
    bad.push_back(longKey);
    for (const std::string& bytes : bad)
    {
        UserDefaultsStore::Values parsed;
        std::string error;
        EXPECT_FALSE(UserDefaultsStore::Parse(bytes.data(), bytes.size(), parsed, error)) << bytes.size();
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(parsed.empty());
    }

    // Opening a malformed file gives an empty store and keeps the reason.
    const std::string path = testing::TempDir() + "bad-" + std::to_string(getpid()) + ".userdefaults";
    WriteFile(path, good.substr(0, good.size() - 1));
    UserDefaultsStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_EQ(store.GetOpenError(), "a value is cut off");
    EXPECT_FALSE(store.Has("a"));
    std::remove(path.c_str());
}
} // namespace
