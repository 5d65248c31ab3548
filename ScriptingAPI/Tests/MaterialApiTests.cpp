// Materials and shader property IDs through the managed API: values by name and by ID, the main colour and
// texture, offsets that keep the scale, keywords, and the copy a script makes of a material.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Rendering/Tests/ShaderRuntimeTestDevice.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Textures/Texture2D.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;

namespace MaterialApiTests
{
using ManagedMaterial = QuarnEngine::Material;
using QuarnEngine::Color;
using QuarnEngine::Shader;
using QuarnEngine::Vector2;

// Gives the native form of a property name. Its index is the same number that managed code uses as
// the property ID, which lets a test write through the managed material and read through the
// native one, or the reverse. The tests call it after SetUp has initialised the name registry.
FastPropertyName Name(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property;
}

// The managed members that go by name take a managed string, so literals pass through here.
tollan::String* Text(const char* text)
{
    return tollan::NewString(text);
}

// A shader declaring a tint, a float and the main texture; other names are values the shader does not declare.
const char* const kTintedShader = "Shader \"Test/Tinted\" { Properties { _Color (\"Tint\", Color) = (1, 1, 1, 1) "
                                  "_Glow (\"Glow\", Float) = 0.5 _MainTex (\"Tex\", 2D) = \"white\" {} } "
                                  "SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { \"code\" } } "
                                  "Program \"fp\" { SubProgram \"gles3 \" { \"code\" } } } } }";

// Adds a shader system, a device and one parsed shader to the object fixture, so that each test
// can make materials that share the tinted shader.
class MaterialApi : public ObjectApiFixture
{
protected:
    // The registry and the shader system are set up before the shader is produced and its text
    // parsed. A fatal assertion here makes GoogleTest skip the test body, so no test runs with a
    // null or unparsed shader.
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        InitPropertyNameRegistry();
        InitShaderSystem();
        // The leading :: picks the native class; plain Shader in this namespace is the managed
        // QuarnEngine::Shader. The dynamic_cast yields null if the produced object is of another
        // class, which the next assertion catches.
        m_Shader = dynamic_cast<::Shader*>(::Object::Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Shader, nullptr);
        ASSERT_TRUE(m_Shader->SetScriptText(kTintedShader));
    }
    // The order is not a plain mirror of SetUp: the material class is cleaned up while the base
    // fixture is still up, and the default shader is reset to null before the shader system goes.
    void TearDown() override
    {
        CleanupMaterialClass();
        ObjectApiFixture::TearDown();
        SetDefaultRuntimeShader(nullptr);
        CleanupShaderSystem();
    }
    Quarn::Material* NewMaterial() { return Quarn::Material::CreateMaterial(m_Shader, 0); }

    // As a member it is constructed before SetUp runs and destroyed after TearDown, so the device
    // outlives the whole life of the shader system.
    ShaderRuntimeTestDevice m_Device{kGfxRendererNone};
    ::Shader* m_Shader = nullptr;
};

TEST_F(MaterialApi, ValuesSetByNameOrIDReadBackAndIntegersAreStoredAsFloats)
{
    Quarn::Material* material = NewMaterial();
    auto* managed = Handle<ManagedMaterial>(material);

    // A null name answers -1 here and raises nothing.
    EXPECT_EQ(Shader::PropertyToID(nullptr), -1);
    EXPECT_EQ(Shader::PropertyToID(Text("_Glow")), Name("_Glow").index);
    // The shader does not declare _Steps, yet the name still gets an index of its own.
    EXPECT_NE(Name("_Glow").index, Name("_Steps").index);

    managed->SetInt(Text("_Steps"), 3);
    EXPECT_EQ(material->GetFloat(Name("_Steps")), 3.0f);
    managed->SetFloatByName(Text("_Glow"), 0.25f);
    EXPECT_EQ(material->GetFloat(Name("_Glow")), 0.25f);
    EXPECT_TRUE(managed->HasPropertyByName(Text("_Glow")));
    // Calling Name gives _NeverSet a valid index, so the false answer is about this material
    // having no such value, not about an unknown ID.
    EXPECT_FALSE(managed->HasProperty(Name("_NeverSet").index));

    // Written by name and read by ID, which shows that both routes reach the same value. The
    // shader's "Tint" is only the display label of _Color, so _Tint is an undeclared property
    // here.
    managed->SetColorByName(Text("_Tint"), Color{0.5f, 0.25f, 1.0f, 1.0f});
    const Color tint = managed->GetColorByID(Name("_Tint").index);
    EXPECT_EQ(tint.g, 0.25f);
    EXPECT_EQ(managed->GetColorByName(Text("_Missing")).a, 0.0f); // a missing property reads as zero

    managed->set_color(Color{1.0f, 0.0f, 0.0f, 1.0f});
    // The main colour is simply the property named _Color, as the native read confirms.
    EXPECT_EQ(material->GetColor(Name("_Color")).r, 1.0f);
    EXPECT_EQ(managed->get_color().r, 1.0f);

    managed->EnableKeyword(Text("GLOW_ON"));
    EXPECT_EQ(material->GetShaderKeywords(), "GLOW_ON");
    managed->DisableKeyword(Text("GLOW_ON"));
    EXPECT_EQ(material->GetShaderKeywords(), "");
}

TEST_F(MaterialApi, TheMainTextureAndItsOffsetKeepTheScale)
{
    Quarn::Material* material = NewMaterial();
    auto* managed = Handle<ManagedMaterial>(material);
    // The shader names "white" as the default of _MainTex, but a material with no texture assigned
    // still reports null.
    EXPECT_EQ(managed->get_mainTexture(), nullptr);

    // A property never set counts as scale (1, 1).
    managed->set_mainTextureOffset(Vector2{0.5f, 0.25f});
    // The vector packs the scale in x and y and the offset in z and w, so an offset set on an
    // untouched property reads (1, 1, 0.5, 0.25).
    Vector4f so = material->GetTextureScaleAndOffset(Name("_MainTex"));
    EXPECT_EQ(so.x, 1.0f);
    EXPECT_EQ(so.y, 1.0f);
    EXPECT_EQ(so.z, 0.5f);
    EXPECT_EQ(so.w, 0.25f);

    auto* texture = static_cast<Texture2D*>(
        ::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The texture goes straight into the saved properties under the index that the scale and
    // offset calls then use, so all three land in one entry.
    material->GetSavedProperties().m_TexEnvs[Name("_MainTex").index].m_Texture = texture;
    material->SetTextureScaleAndOffset(Name("_MainTex"), Vector2f{2.0f, 3.0f}, Vector2f{0.0f, 0.0f});
    // Only the offset half may change: (2, 3, 0, 0) becomes (2, 3, -1, 4).
    managed->SetTextureOffset(Text("_MainTex"), Vector2{-1.0f, 4.0f});
    so = material->GetTextureScaleAndOffset(Name("_MainTex"));
    EXPECT_EQ(so.x, 2.0f);
    EXPECT_EQ(so.y, 3.0f);
    EXPECT_EQ(so.z, -1.0f);
    EXPECT_EQ(so.w, 4.0f);
    // Compares object identity: the getter must hand out the texture's one wrapper, not a fresh
    // object on each read.
    EXPECT_EQ(managed->get_mainTexture(), GetOrCreateScriptingWrapper(texture));
    EXPECT_EQ(managed->GetTextureByName(Text("_MainTex")), managed->get_mainTexture());
}

TEST_F(MaterialApi, ACopyMadeByAScriptIsIndependentOfItsSource)
{
    Quarn::Material* source = NewMaterial();
    source->SetName("Brick");
    // These two writes bypass the material's setters, so BuildProperties follows them before the
    // material is read or copied.
    source->GetSavedProperties().m_Colors[Name("_Color").index] = ColorRGBA{0.0f, 1.0f, 0.0f, 1.0f};
    source->GetSavedProperties().m_Floats[Name("_Glow").index] = 2.0f;
    source->BuildProperties();
    source->EnableKeyword("GLOW_ON");
    auto* managedSource = Handle<ManagedMaterial>(source);

    // NewObject leaves the wrapper without a native material; ConstructCopy creates one and links
    // the two. The checks below follow that link in both directions.
    auto* copy = static_cast<ManagedMaterial*>(tollan::NewObject(ManagedMaterial::ManagedClass()));
    copy->ConstructCopy(managedSource);
    auto* native = static_cast<Quarn::Material*>(GetCachedPtrFromScriptingWrapper(copy));
    ASSERT_NE(native, nullptr);
    ASSERT_NE(native, source);
    EXPECT_EQ(native->GetScriptingWrapper(), copy);
    EXPECT_STREQ(native->GetName(), "Brick");
    EXPECT_EQ(copy->get_color().g, 1.0f);
    EXPECT_EQ(native->GetFloat(Name("_Glow")), 2.0f);
    EXPECT_EQ(native->GetShaderKeywords(), "GLOW_ON");

    // Changes one value of each kind on the copy. Were any storage shared, the source's green (0,
    // 1, 0) would turn blue, its glow would become 5 or its keyword would vanish.
    copy->set_color(Color{0.0f, 0.0f, 1.0f, 1.0f});
    copy->SetFloatByName(Text("_Glow"), 5.0f);
    copy->DisableKeyword(Text("GLOW_ON"));
    EXPECT_EQ(managedSource->get_color().g, 1.0f);
    EXPECT_EQ(managedSource->get_color().b, 0.0f);
    EXPECT_EQ(source->GetFloat(Name("_Glow")), 2.0f);
    EXPECT_EQ(source->GetShaderKeywords(), "GLOW_ON");

    // The source is required.
    auto* orphan = static_cast<ManagedMaterial*>(tollan::NewObject(ManagedMaterial::ManagedClass()));
    // The refused construction must leave the wrapper with no native material attached.
    EXPECT_EQ(RaisedText([&] { orphan->ConstructCopy(nullptr); }), "NullReferenceException: ");
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(orphan), nullptr);
}
} // namespace MaterialApiTests
