// Shader assets parsed into their runtime form: supported and unsupported texts, the empty answers of a shader
// without any form, the shadow-caster pass and the pending refresh and fall-back lists.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Rendering/Tests/ShaderRuntimeTestDevice.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
// Holds the lines CapturePrint catches. The hook takes no user argument, so they live at namespace
// scope, and SetUp empties them so that a test doesn't see an earlier test's output.
std::vector<std::string> g_Printed;
int CapturePrint(int, const char* format, va_list args)
{
    // The va_list is usable only during this call, so the finished text is stored rather than the
    // format and its arguments.
    g_Printed.push_back(FormatStringV(format, args));
    return 0;
}

// Builds the text of one pass with `head` placed before its programs. PassText("", false) gives a
// pass with a "vp" program and no "fp", which is what the unsupported test feeds in.
std::string PassText(const std::string& head, bool withFragment = true)
{
    std::string text = "Pass { " + head + " Program \"vp\" { SubProgram \"gles3 \" { \"code\" } }";
    if (withFragment)
        text += " Program \"fp\" { SubProgram \"gles3 \" { \"code\" } }";
    return text + " }";
}

class ShaderRuntimeFormTest : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        InitPropertyNameRegistry();
        InitShaderSystem();
        g_Printed.clear();
        // Installed last, so output from the set-up steps above is not captured.
        SetConsolePrintHook(&CapturePrint);
    }
    void TearDown() override
    {
        SetConsolePrintHook(nullptr);
        ObjectTests::ObjectFixture::TearDown();
        // In two of the tests the default form is a local of the test body and is already gone
        // here, so the pointer is dropped before the shader system is cleaned up.
        SetDefaultRuntimeShader(nullptr);
        CleanupShaderSystem();
    }
    Shader* NewShader()
    {
        auto* shader =
            dynamic_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // This records a failure but does not stop the test, so a caller can still receive null.
        EXPECT_NE(shader, nullptr);
        return shader;
    }
    // Text sub-programs carry no GPU program type a GL device runs; a device of no API takes them all.
    ShaderRuntimeTestDevice device{kGfxRendererNone};
};
} // namespace

TEST_F(ShaderRuntimeFormTest, ASupportedTextGivesItsOwnFormNameAndShadowCasterPass)
{
    Shader* shader = NewShader();
    // The "Base" pass has index 0 and the pass tagged ShadowCaster has index 1, the value expected
    // below.
    const std::string text = "Shader \"Test/Lit\" { SubShader { " + PassText("Name \"Base\"") +
                             PassText("Tags { \"LightMode\" = \"ShadowCaster\" }") + " } }";
    EXPECT_TRUE(shader->SetScriptText(text));
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_STREQ(shader->GetShaderName().c_str(), "Test/Lit");
    EXPECT_EQ(shader->GetPassCount(0), 2);
    // 9 is no valid pass index here, so reading 1 afterwards proves that the call wrote it.
    uint32_t index = 9;
    const Lumenkit::Pass* caster = shader->GetShadowCasterPass(0, index);
    ASSERT_NE(caster, nullptr);
    EXPECT_EQ(index, 1u);
    // The warning for an unsupported shader contains the word "Shader", so its absence shows that
    // no such warning was printed.
    for (const std::string& line : g_Printed)
        EXPECT_EQ(line.find("Shader"), std::string::npos) << line;
}

// Runs the same broken text twice, first with no default form and then with one. The answers must
// be equal in both rounds; only the form pointer differs.
TEST_F(ShaderRuntimeFormTest, AnUnsupportedTextWarnsAndAnswersAsAnEmptyShaderOrTakesTheDefaultForm)
{
    const std::string text = "Shader \"Test/Broken\" { SubShader { " + PassText("", false) + " } }";
    for (bool withDefault : {false, true})
    {
        SCOPED_TRACE(withDefault);
        // Declared inside the loop so that it outlives the shader, which is deleted at the end of
        // the same round.
        Lumenkit::RuntimeShader fallback;
        SetDefaultRuntimeShader(withDefault ? &fallback : nullptr);
        g_Printed.clear();
        Shader* shader = NewShader();
        EXPECT_FALSE(shader->SetScriptText(text));
        EXPECT_FALSE(shader->IsSupported());
        bool warned = false;
        for (const std::string& line : g_Printed)
            warned = warned || line == "WARNING: Shader Unsupported: 'Test/Broken' - Setting to default shader.\n";
        EXPECT_TRUE(warned);
        EXPECT_EQ(shader->GetRuntimeShader(), withDefault ? &fallback : nullptr);
        // Queries answer without a form as for an empty shader.
        EXPECT_EQ(shader->GetRenderQueue(), 2000);
        EXPECT_EQ(shader->GetPassCount(0), 0);
        EXPECT_EQ(shader->FindSubShaderWithTagValue(0, 0), -1);
        EXPECT_FALSE(shader->IsBatchingDisabled(1.0f));
        // Starts at a nonzero value to show that a search without a result still resets the index
        // to 0.
        uint32_t index = 7;
        EXPECT_EQ(shader->GetShadowCasterPass(0, index), nullptr);
        EXPECT_EQ(index, 0u);
        // The caller owns the returned sheet and releases it with the memory label it was copied
        // with.
        ShaderPropertySheet* sheet = shader->CopyDefaultProperties(kMemShader);
        ASSERT_NE(sheet, nullptr);
        sheet->Release(kMemShader);
        // A later good text replaces the default form; destroying the shader leaves the default alone.
        EXPECT_TRUE(shader->SetScriptText("Shader \"Test/Fixed\" { SubShader { " + PassText("") + " } }"));
        Object::DeleteObject(shader);
    }
}

// `shader` is on both lists and `other` only on the refresh list, so one call has to treat them
// differently.
TEST_F(ShaderRuntimeFormTest, AShaderOnBothPendingListsIsRefreshedThenSwitchedToTheDefaultForm)
{
    Lumenkit::RuntimeShader fallback;
    SetDefaultRuntimeShader(&fallback);
    Shader* shader = NewShader();
    ASSERT_TRUE(shader->SetScriptText("Shader \"Test/Pending\" { SubShader { " + PassText("") + " } }"));
    Shader* other = NewShader();
    ASSERT_TRUE(other->SetScriptText("Shader \"Test/Kept\" { SubShader { " + PassText("") + " } }"));
    QueueShaderForStateRefresh(shader);
    QueueShaderForStateRefresh(other);
    QueueShaderForErrorFallback(shader);
    // A null entry must be tolerated while the list is processed.
    QueueShaderForErrorFallback(nullptr);
    ProcessPendingShaderChanges();
    EXPECT_EQ(shader->GetRuntimeShader(), &fallback);
    EXPECT_TRUE(other->IsSupported());
    ProcessPendingShaderChanges(); // the lists were emptied
    EXPECT_TRUE(other->IsSupported());
}

TEST_F(ShaderRuntimeFormTest, CleanupFreesTheDefaultFormOnceAndLeavesNoShaderOnIt)
{
    // The first shader's own form becomes the default, as the error shader's does; the second falls back to it.
    Shader* error = NewShader();
    ASSERT_TRUE(error->SetScriptText("Shader \"Test/Error\" { SubShader { " + PassText("") + " } }"));
    // From here the error shader and the global default share one form; `fallen` becomes its third
    // holder below.
    SetDefaultRuntimeShader(error->GetRuntimeShader());
    Shader* fallen = NewShader();
    fallen->UseDefaultRuntimeShader();
    // Without a form at this point, the null check after the cleanup would prove nothing.
    ASSERT_NE(fallen->GetRuntimeShader(), nullptr);

    // One call has to clear the global pointer and the pointers in both shaders, since a pointer
    // left behind would refer to a freed form.
    CleanupDefaultShader();
    EXPECT_EQ(GetDefaultRuntimeShader(), nullptr);
    EXPECT_EQ(error->GetRuntimeShader(), nullptr);
    EXPECT_EQ(fallen->GetRuntimeShader(), nullptr);
    EXPECT_EQ(fallen->GetPassCount(0), 0) << "a shader without a form answers as an empty one";
    // Destroying them afterwards frees nothing a second time.
    Object::DeleteObject(fallen);
    Object::DeleteObject(error);
    // With no default form left, a second cleanup must do nothing.
    CleanupDefaultShader();
}
