// The base library's JSON reader and writer, identifiers and decimals: members keep the text's order, numbers
// keep their widths, a text comes back written as it was read, malformed and too deep texts are refused with
// a log line, identifiers are random version-4 texts, and decimals write their scale.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/Decimal.h"
#include "Platform/Tollan/Library/Guid.h"
#include "Platform/Tollan/Library/Json.h"
#include "Platform/Tollan/Library/StringLibrary.h"
#include "Platform/Tollan/Log.h"

namespace
{
using namespace tollan;

// The log handler is a plain function and carries no state, so the lines it records are kept in a
// static that both it and the tests can reach.
std::vector<std::string>& Logged()
{
    static std::vector<std::string> lines;
    return lines;
}

void Record(LogLevel, const char* message)
{
    Logged().push_back(message);
}

// Every test starts with an empty list and its own handler. TearDown removes the handler so that
// later tests do not write into this list.
class TollanJson : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Logged().clear();
        SetLogHandler(&Record);
    }
    void TearDown() override { SetLogHandler(nullptr); }
};

TEST_F(TollanJson, ObjectsKeepTheirOrderNumbersTheirWidthsAndTheTextComesBackAsItWasRead)
{
    const std::string text = "{\"z\":1,\"a\":{\"list\":[true,false,null,\"s\\\"\\n\\u0001\"],\"x\":-9000000000},"
                             "\"big\":18446744073709551615,\"real\":0.25,\"empty\":{},\"none\":[]}";
    Object* value = nullptr;
    ASSERT_TRUE(ParseJson(text, &value));
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->klass, JsonObject::ManagedClass());
    auto* root = static_cast<JsonObject*>(value);
    std::vector<std::string> keys;
    root->ForEachEntry([&](String* key, Object*) { keys.push_back(StringToUTF8(key)); });
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "big", "real", "empty", "none"}));
    const CoreClasses& core = GetCoreClasses();
    // Even a 1 is read as an int64, so a caller must unbox eight bytes whatever the size of the
    // number. The next value, 2^64 - 1, is too large for an int64 and becomes a double.
    EXPECT_EQ(root->GetItem(NewString("z"))->klass, core.int64);
    EXPECT_EQ(root->GetItem(NewString("big"))->klass, core.doubleClass);
    auto* nested = static_cast<JsonObject*>(root->GetItem(NewString("a")));
    EXPECT_EQ(*static_cast<int64_t*>(Unbox(nested->GetItem(NewString("x")))), -9000000000);
    auto* list = static_cast<JsonArray*>(nested->GetItem(NewString("list")));
    ASSERT_EQ(list->GetCount(), 4);
    // A JSON null is stored as a null reference, but it still counts as an element.
    EXPECT_EQ(list->GetItem(2), nullptr);
    EXPECT_EQ(StringToUTF8(static_cast<String*>(list->GetItem(3))), "s\"\n\x01");

    // The text comes back the same except for "big": the double nearest to 2^64 - 1 is 2^64, so
    // the last digits change from 615 to 616.
    EXPECT_EQ(StringToUTF8(WriteJson(value)),
              "{\"z\":1,\"a\":{\"list\":[true,false,null,\"s\\\"\\n\\u0001\"],\"x\":-9000000000},"
              "\"big\":18446744073709551616,\"real\":0.25,\"empty\":{},\"none\":[]}");
    EXPECT_TRUE(Logged().empty());
}

TEST_F(TollanJson, TheWriterTakesEveryBoxedNumberStringListsArraysAndDecimals)
{
    const CoreClasses& core = GetCoreClasses();
    auto* object = JsonObject::New();
    const int32_t i32 = -7;
    const uint64_t u64 = UINT64_MAX;
    const float f = 0.5f;
    const char16_t c = u'q';
    // This is -1250 with two decimal places, so it is written as -12.50, with the final zero kept.
    const DecimalValue price = MakeDecimal(-1250, 2);
    object->SetItem(NewString("i"), Box(core.int32, &i32));
    object->SetItem(NewString("u"), Box(core.uint64, &u64));
    object->SetItem(NewString("f"), Box(core.single, &f));
    object->SetItem(NewString("c"), Box(core.charClass, &c));
    object->SetItem(NewString("d"), Box(DecimalValue::ManagedClass(), &price));
    auto* names = List<String*>::New();
    names->Add(NewString("one"));
    object->SetItem(NewString("names"), names);
    Array* numbers = NewArray(core.int32, 2);
    // Only the second element is set. The first keeps the zero of a new array, which gives [0,5].
    static_cast<int32_t*>(GetArrayData(numbers))[1] = 5;
    object->SetItem(NewString("numbers"), numbers);
    // Characters outside ASCII as UTF-8, a surrogate without its pair as U+FFFD: the text stays valid.
    const char16_t units[] = {u'\u00e9', 0xD83D, 0xDE00, 0xD800};
    object->SetItem(NewString("s"), NewStringFromUTF16(units, 4));
    // Negative zero is written as 0, without its sign.
    const double negativeZero = -0.0;
    object->SetItem(NewString("z"), Box(core.doubleClass, &negativeZero));
    const std::string written = StringToUTF8(WriteJson(object));
    EXPECT_EQ(written, "{\"i\":-7,\"u\":18446744073709551615,\"f\":0.5,\"c\":\"q\",\"d\":-12.50,\"names\":[\"one\"],"
                       "\"numbers\":[0,5],\"s\":\"\xc3\xa9\xf0\x9f\x98\x80\xef\xbf\xbd\",\"z\":0}");
    Object* again = nullptr;
    EXPECT_TRUE(ParseJson(written, &again));
}

TEST_F(TollanJson, MalformedTextsAndTooDeepNestingAreRefusedWithALogLine)
{
    const std::string deep(kJsonMaxDepth + 1, '[');
    // Nesting of exactly kJsonMaxDepth levels is still read, so the limit itself is allowed.
    const std::string deepest = std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']');
    struct Case
    {
        std::string text;
        bool read;
    };
    // Spaces around a value are accepted, but further text after it is not. A byte that is not
    // valid UTF-8 and a number beyond the range of a double are refused too.
    const Case cases[] = {
        {"", false},          {"{", false},          {"{\"a\":}", false},   {"[1,]", false},
        {"{} x", false},      {"\"\xff\"", false},   {"tru", false},        {deep, false},
        {deepest, true},      {"1e999", false},       {"  \"text\" ", true},  {"null", true},
    };
    for (const Case& c : cases)
    {
        Logged().clear();
        // The pointer starts as something other than null, so the check below proves that a
        // refused text clears it.
        Object* value = reinterpret_cast<Object*>(1);
        EXPECT_EQ(ParseJson(c.text, &value), c.read) << c.text.substr(0, 20);
        if (!c.read)
        {
            EXPECT_EQ(value, nullptr);
            EXPECT_FALSE(Logged().empty()) << c.text.substr(0, 20);
        }
    }
    Object* value = nullptr;
    EXPECT_FALSE(ParseJson(static_cast<const String*>(nullptr), &value));
}

TEST(TollanGuid, IdentifiersAreRandomVersionFourTexts)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        const std::string text = NewGuidText();
        // The third group must start with the version digit 4 and the fourth with 8, 9, a or b,
        // which carry the variant bits. Letters must be lowercase.
        EXPECT_TRUE(std::regex_match(text, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(TollanDecimal, TheTextKeepsTheScaleTheSignAndEveryDigit)
{
    // The scale counts the digits after the point and zeros are filled in, so 5 with scale 3 is
    // 0.005. INT64_MIN has no positive counterpart in an int64, yet its digits must be right. With
    // a scale of 40 the text is expected to be the plain 7.
    const struct
    {
        int64_t units;
        int32_t scale;
        const char* text;
    } cases[] = {{1999, 2, "19.99"}, {5, 3, "0.005"}, {-1, 0, "-1"}, {100, 2, "1.00"}, {0, 0, "0"},
                 {INT64_MIN, 0, "-9223372036854775808"}, {7, 40, "7"}};
    for (const auto& c : cases)
        EXPECT_EQ(DecimalToText(MakeDecimal(c.units, c.scale)), c.text) << c.units;
    // The second field counts in steps of 2^64, so a 1 there alone gives a number wider than 64
    // bits.
    const DecimalValue wide{0, 1, 0};
    EXPECT_EQ(DecimalToText(wide), "18446744073709551616");
    const DecimalValue price = MakeDecimal(250, 2);
    EXPECT_EQ(StringToUTF8(ObjectToString(Box(DecimalValue::ManagedClass(), &price))), "2.50");
}
} // namespace
