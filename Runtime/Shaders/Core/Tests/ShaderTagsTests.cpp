/*
 * Checks the tag registry, the error set and the shader system against process-wide state, apart
 * from one local error set. The tag tests start from a cleanup and an init, so the ids they expect
 * do not depend on which test ran before. Each ends with a cleanup so that its extra tags do not
 * reach the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Shaders/Core/Lumenkit/ShaderErrors.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"

TEST(ShaderTags, KeysAndValuesIgnoreCaseAndKeepTheFirstSpelling)
{
    CleanupShaderTags();
    InitShaderTags();
    EXPECT_EQ(GetOrCreateShaderTag("LightMode"), kShaderTagLightMode);
    EXPECT_EQ(GetOrCreateShaderTag("LIGHTMODE"), kShaderTagLightMode);
    EXPECT_EQ(GetOrCreateShaderTag("SHADOWSUPPORT"), kShaderTagShadowSupport);
    const int32_t value = GetOrCreateShaderTag("ForwardBase");
    EXPECT_EQ(value, 12); // after the twelve built-ins
    EXPECT_EQ(GetOrCreateShaderTag("forwardbase"), value);
    EXPECT_EQ(GetShaderTagName(value), "ForwardBase");
    EXPECT_EQ(GetShaderTagName(kShaderTagVertexLM), "VertexLM");
    // An id beyond the thirteen registered so far yields a placeholder text, not a failure.
    EXPECT_EQ(GetShaderTagName(99), "<unknown tag>");
    CleanupShaderTags();
}

TEST(ShaderTags, EveryTagIsFoundInAnyCaseAfterTheRegistryGrows)
{
    CleanupShaderTags();
    InitShaderTags();
    std::vector<int32_t> ids;
    for (int i = 0; i < 300; ++i)
        ids.push_back(GetOrCreateShaderTag("Tag_" + std::to_string(i)));
    // This second pass starts only after all 300 insertions, so an id disturbed by growth would
    // show: "TAG_5" must still give 12 + 5 = 17.
    for (int i = 0; i < 300; ++i)
    {
        EXPECT_EQ(ids[size_t(i)], 12 + i);
        EXPECT_EQ(GetOrCreateShaderTag("TAG_" + std::to_string(i)), ids[size_t(i)]);
    }
    EXPECT_EQ(GetOrCreateShaderTag("lightmode"), kShaderTagLightMode);
    // 12 built-ins plus 300 tags make 312 the next id, which also proves that the upper-case
    // lookups added nothing.
    EXPECT_EQ(GetOrCreateShaderTag("Tag_300"), 312);
    CleanupShaderTags();
}

TEST(ShaderErrors, ErrorsSortBeforeWarningsAndARepeatedErrorIsKeptOnce)
{
    ShaderErrors errors;
    // The warning has the lowest number yet must come last, so severity outranks the number.
    errors.AddError("late warning", 1, true);
    errors.AddError("b error", 7, false);
    errors.AddError("a error", 7, false);
    errors.AddError("b error", 7, false);
    errors.AddError("early error", 2, false);
    std::vector<std::string> order;
    for (const ShaderErrorRecord& record : errors.GetRecords())
    {
        order.push_back(record.message.c_str());
        EXPECT_EQ(record.code, -1);
    }
    // Number 2 precedes 7, the tie at 7 is settled by text, and the second "b error" is dropped:
    // five calls leave four records.
    EXPECT_EQ(order, (std::vector<std::string>{"early error", "a error", "b error", "late warning"}));
    EXPECT_TRUE(errors.HasErrors());
    errors.Clear();
    errors.AddError("only a warning", 3, true);
    EXPECT_FALSE(errors.HasErrors());
}

TEST(ShaderSystem, StartsItsRegistriesAndResetsTheMaximumLODOnceUntilCleared)
{
    InitShaderSystem();
    EXPECT_EQ(GetShaderTagName(kShaderTagQueue), "QUEUE");
    ShaderParseStack::Clear();
    int a = 0, b = 0;
    ShaderParseStack::Push(&a);
    ShaderParseStack::Push(&b);
    EXPECT_EQ(ShaderParseStack::Size(), 2u);
    EXPECT_EQ(ShaderParseStack::Pop(), &b);
    EXPECT_EQ(ShaderParseStack::Top(), &a);
    EXPECT_EQ(ShaderParseStack::Pop(), &a);
    EXPECT_EQ(ShaderParseStack::Pop(), nullptr);

    // Clearing re-arms the one-time reset, whatever earlier code did with it.
    ClearShaderGlobals();
    SetGlobalMaximumLOD(300);
    ResetGlobalMaximumLOD();
    EXPECT_EQ(GetGlobalMaximumLOD(), 2147483647);
    SetGlobalMaximumLOD(300);
    ResetGlobalMaximumLOD(); // already reset: no effect
    EXPECT_EQ(GetGlobalMaximumLOD(), 300);
    ClearShaderGlobals();
    ResetGlobalMaximumLOD();
    EXPECT_EQ(GetGlobalMaximumLOD(), 2147483647);
    CleanupShaderSystem();
}
