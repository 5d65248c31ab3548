// The stencil material cache: one shared, counted copy per distinct request, its stencil properties and
// alpha-clip keyword, requests that need no copy, and bases that lack a stencil property.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/String.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Rendering/Tests/ShaderRuntimeTestDevice.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;
using Mask = QE::ColorWriteMask;
using Compare = QE::CompareFunction;
using Op = QE::StencilOp;

namespace
{
/// A UI shader's stencil properties, all of them, or all but the write mask.
std::string StencilShader(bool withWriteMask)
{
    return std::string("Shader \"Test/Stencil\" { Properties { _MainTex (\"Tex\", 2D) = \"white\" {} "
                       "_StencilRef (\"Ref\", Float) = 0 _StencilOp (\"Op\", Float) = 0 _StencilComp (\"Comp\", Float) = 8 "
                       "_StencilReadMask (\"Read\", Float) = 255 ") +
           (withWriteMask ? "_StencilWriteMask (\"Write\", Float) = 255 " : "") +
           "_ColorMask (\"Colour\", Float) = 15 _UseAlphaClip (\"Clip\", Float) = 0 } "
           "SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { \"code\" } } "
           "Program \"fp\" { SubProgram \"gles3 \" { \"code\" } } } } }";
}

FastPropertyName Name(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property;
}

class UIStencilMaterials : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        InitPropertyNameRegistry();
        InitShaderSystem();
    }
    void TearDown() override
    {
        QE::StencilMaterial::DestroyAll();
        CleanupMaterialClass();
        UIToolkitFixture::TearDown();
        SetDefaultRuntimeShader(nullptr);
        CleanupShaderSystem();
    }

    QE::Material* Base(bool withWriteMask = true)
    {
        auto* shader = dynamic_cast<::Shader*>(::Object::Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_TRUE(shader->SetScriptText(StencilShader(withWriteMask)));
        Quarn::Material* material = Quarn::Material::CreateMaterial(shader, 0);
        material->SetName("Board");
        return Handle<QE::Material>(material);
    }

    static Quarn::Material* Native(QE::Material* material)
    {
        return dynamic_cast<Quarn::Material*>(GetCachedPtrFromScriptingWrapper(material));
    }

    ShaderRuntimeTestDevice m_Device{kGfxRendererNone};
};
} // namespace

TEST_F(UIStencilMaterials, EqualRequestsShareOneCountedCopyThatTheLastRemoveDestroys)
{
    QE::Material* base = Base();
    QE::Material* first = QE::StencilMaterial::AddWithFullMasks(base, 1, Op::Replace, Compare::Always, Mask::All).Get();
    QE::Material* second = QE::StencilMaterial::AddWithFullMasks(base, 1, Op::Replace, Compare::Always, Mask::All).Get();
    ASSERT_NE(first, base);
    EXPECT_EQ(first, second);
    ASSERT_EQ(QE::StencilMaterial::EntryCount(), 1);
    EXPECT_EQ(QE::StencilMaterial::Entries()->GetItem(0)->count, 2);
    EXPECT_EQ(static_cast<int32_t>(first->get_hideFlags()), 61);
    EXPECT_NE(tollan::StringToUTF8(first->get_name()).find("(Board)"), std::string::npos);

    QE::Material* other = QE::StencilMaterial::Add(base, 1, Op::Keep, Compare::Equal, Mask::All, 1, 0).Get();
    EXPECT_NE(other, first) << "different settings, another copy";
    EXPECT_EQ(QE::StencilMaterial::EntryCount(), 2);

    QE::StencilMaterial::Remove(first);
    EXPECT_EQ(QE::StencilMaterial::EntryCount(), 2) << "one user left";
    QE::StencilMaterial::Remove(first);
    EXPECT_EQ(QE::StencilMaterial::EntryCount(), 1);
    QE::StencilMaterial::Remove(first);
    QE::StencilMaterial::Remove(base);
    QE::StencilMaterial::Remove(nullptr);
    EXPECT_EQ(QE::StencilMaterial::EntryCount(), 1) << "releases of unknown materials change nothing";
}

TEST_F(UIStencilMaterials, ACopyCarriesTheStencilSettingsAndClipsByAlphaOnlyWhenItWrites)
{
    struct Case
    {
        const char* what;
        Op op;
        int32_t writeMask;
        bool alphaClip;
    };
    const Case cases[] = {
        {"replace with write mask 3", Op::Replace, 3, true},
        {"replace with write mask 0", Op::Replace, 0, false},
        {"keep", Op::Keep, 3, false},
    };
    QE::Material* base = Base();
    for (const Case& c : cases)
    {
        QE::Material* custom = QE::StencilMaterial::Add(base, 3, c.op, Compare::Equal, Mask::All, 1, c.writeMask).Get();
        Quarn::Material* native = Native(custom);
        ASSERT_NE(native, nullptr) << c.what;
        EXPECT_EQ(native->GetFloat(Name("_StencilRef")), 3.0f) << c.what;
        EXPECT_EQ(native->GetFloat(Name("_StencilOp")), float(static_cast<int32_t>(c.op))) << c.what;
        EXPECT_EQ(native->GetFloat(Name("_StencilComp")), 3.0f) << c.what;
        EXPECT_EQ(native->GetFloat(Name("_StencilReadMask")), 1.0f) << c.what;
        EXPECT_EQ(native->GetFloat(Name("_StencilWriteMask")), float(c.writeMask)) << c.what;
        EXPECT_EQ(native->GetFloat(Name("_ColorMask")), 15.0f) << c.what;
        EXPECT_EQ(native->GetFloat(Name("_UseAlphaClip")), c.alphaClip ? 1.0f : 0.0f) << c.what;
        EXPECT_EQ(native->GetShaderKeywords(), c.alphaClip ? "UI_ALPHA_CLIP" : "") << c.what;
    }
}

TEST_F(UIStencilMaterials, RequestsThatNeedNoCopyOrCannotHaveOneGiveTheBaseBack)
{
    QE::Material* base = Base();
    EXPECT_EQ(QE::StencilMaterial::AddWithFullMasks(base, 0, Op::Keep, Compare::Always, Mask::All).Get(), base);
    EXPECT_EQ(QE::StencilMaterial::AddWithFullMasks(nullptr, 1, Op::Replace, Compare::Always, Mask::All).Get(), nullptr);
    EXPECT_EQ(QE::StencilMaterial::AddObsolete(base, 1).Get(), nullptr);
    EXPECT_EQ(QE::StencilMaterial::EntryCount(), 0);
    EXPECT_NE(QE::StencilMaterial::AddWithFullMasks(base, 0, Op::Keep, Compare::Always, static_cast<Mask>(0)).Get(), base)
        << "a colour-masked copy";
    EXPECT_EQ(QE::StencilMaterial::EntryCount(), 1);

    QE::Material* plain = Base(false);
    EXPECT_EQ(QE::StencilMaterial::AddWithFullMasks(plain, 1, Op::Replace, Compare::Always, Mask::All).Get(), plain);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("_StencilWriteMask"), std::string::npos) << Warnings()[0];
    EXPECT_EQ(QE::StencilMaterial::EntryCount(), 1);
}
