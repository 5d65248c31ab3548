// Shader property numbers from managed names, reached by the binding's full text.
#include <gtest/gtest.h>

#include "Runtime/Scripting/Bindings/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Bindings/Tests/ServiceBindingsFixture.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

using namespace BindingTests;

namespace
{
using PropertyToIDCall = int32_t(ScriptingStringPtr);

class ShaderBindings : public ServiceBindingsFixture
{
protected:
    void SetUp() override
    {
        ServiceBindingsFixture::SetUp();
        InitPropertyNameRegistry();
    }
    void TearDown() override
    {
        CleanupPropertyNameRegistry();
        ServiceBindingsFixture::TearDown();
    }
};
} // namespace

TEST_F(ShaderBindings, PropertyNumbersAreInternedFromTheNamesText)
{
    auto* propertyToID = Binding<PropertyToIDCall>("QuarnEngine.Shader::PropertyToID(string)");
    ASSERT_NE(propertyToID, nullptr);

    EXPECT_EQ(propertyToID(nullptr), -1);

    const int32_t mainTex = propertyToID(CreateScriptingString("_MainTex"));
    EXPECT_NE(mainTex, -1);
    EXPECT_EQ(propertyToID(CreateScriptingString("_MainTex")), mainTex);
    EXPECT_EQ(FastPropertyName::IndexOf("_MainTex"), mainTex);
    EXPECT_NE(propertyToID(CreateScriptingString("_maintex")), mainTex);

    // The text crosses as UTF-8, so the name reads back as the script wrote it.
    FastPropertyName named;
    named.index = propertyToID(CreateScriptingString("_Farbe\xC3\xA4"));
    EXPECT_STREQ(named.GetName(), "_Farbe\xC3\xA4");

    // A built-in name keeps its table encoding.
    EXPECT_EQ(propertyToID(CreateScriptingString("glstate_light2_position")), kPropertyNameBuiltinVector | 10);
}
