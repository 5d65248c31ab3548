// The values a material's pass hands to the device stay right while the material keeps its buffers between
// applications: each change of the material, the pass context, the built-ins, the keywords and the programs'
// tables shows in the next application exactly as a buffer written from scratch would carry it; and a
// material whose shader is destroyed no longer reaches it.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Gfx/Core/Device/GfxDeviceStates.h"
#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/Program.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/SubProgram.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Rendering/Tests/ShaderRuntimeTestDevice.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertyHooks.h"

namespace
{
// Two vertex variants, the second for keyword "GLOW_ON".
const char* const kShaderText = "Shader \"Test/Values\" { Properties { _Color (\"Tint\", Color) = (1, 0, 0, 1) "
                                "_Glow (\"Glow\", Float) = 0.5 _MainTex (\"Tex\", 2D) = \"white\" {} } "
                                "SubShader { Pass { "
                                "Program \"vp\" { SubProgram \"gles3 \" { \"plain\" } "
                                "SubProgram \"gles3 \" { Keywords { \"GLOW_ON\" } \"glow\" } } "
                                "Program \"fp\" { SubProgram \"gles3 \" { \"code\" } } } } }";

FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

/// What one values buffer carries: each value by parameter name, each texture ID by unit.
struct Values
{
    std::map<int32_t, Vector4f> vectors;
    std::map<int32_t, int32_t> textures;
    bool operator==(const Values& other) const { return vectors == other.vectors && textures == other.textures; }
};

Values Decode(const GpuProgramParameters& params, const uint8_t* bytes)
{
    Values out;
    size_t at = 0;
    auto readInt = [&] {
        int32_t v;
        std::memcpy(&v, bytes + at, 4);
        at += 4;
        return v;
    };
    for (int32_t index = readInt(); index != -1; index = readInt())
    {
        const GpuProgramParameters::ValueParameter& p = params.GetValues()[size_t(index)];
        Vector4f v;
        std::memcpy(&v, bytes + at, sizeof(v));
        at += p.isMatrix != 0 ? 64 : 16;
        out.vectors[p.name] = v;
    }
    const int32_t textures = readInt();
    for (int32_t i = 0; i < textures; ++i)
    {
        GfxTextureParam t;
        std::memcpy(&t, bytes + at, sizeof(t));
        at += sizeof(t);
        out.textures[t.textureUnit] = t.textureID;
    }
    return out;
}

/// Records what the vertex stage receives.
class RecordingDevice : public ShaderRuntimeTestDevice
{
public:
    RecordingDevice() : ShaderRuntimeTestDevice(kGfxRendererNone) {}
    void SetShadersThreadable(GpuProgram* const programs[], const GpuProgramParameters* params[],
                              const uint8_t* const values[]) override
    {
        ShaderRuntimeTestDevice::SetShadersThreadable(programs, params, values);
        received = Values{};
        if (params[kVertex] != nullptr && values[kVertex] != nullptr)
            received = Decode(*params[kVertex], values[kVertex]);
    }
    static constexpr int kVertex = 1;
    Values received;
};

int32_t g_WhiteTexture = 500;
BuiltinTextureRef BuiltinTextures(int index)
{
    return index == 0 ? BuiltinTextureRef{g_WhiteTexture, kTexDimCode2D} : BuiltinTextureRef{};
}

class MaterialPassValuesTest : public ObjectTests::ObjectFixture
{
public:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        InitPropertyNameRegistry();
        InitShaderSystem();
        ShaderPropertyHooks hooks{};
        hooks.builtinTexture = &BuiltinTextures;
        SetShaderPropertyHooks(&hooks);
        g_WhiteTexture = 500;
        shader = dynamic_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(shader, nullptr);
        ASSERT_TRUE(shader->SetScriptText(kShaderText));
        material = Quarn::Material::CreateMaterial(shader, 0);
        ASSERT_NE(material, nullptr);
        // Compile the variants, then give each the parameters a compiler would report.
        ShaderPassContext warm;
        material->SetPass(0, warm, 0);
        material->EnableKeyword("GLOW_ON");
        material->SetPass(0, warm, 0);
        material->DisableKeyword("GLOW_ON");
        Lumenkit::Program* vertex = Pass().GetState().GetProgram(RecordingDevice::kVertex);
        ASSERT_EQ(vertex->GetSubPrograms().size(), 2u);
        for (Lumenkit::SubProgram* variant : vertex->GetSubPrograms())
        {
            GpuProgramParameters& params = variant->GetParams();
            params.AddVectorParam(0, 0, 4, "_Color", -1, nullptr);
            params.AddVectorParam(1, 0, 1, "_Glow", -1, nullptr);
            params.AddVectorParam(2, 0, 4, "_MainTex_ST", -1, nullptr);
            params.AddVectorParam(3, 0, 4, "_Ambient", -1, nullptr); // from the pass context
            params.AddVectorParam(4, 0, 1, "_Level", -1, nullptr);   // the context's, until the material has one
            params.AddTextureParam(0, 0, "_MainTex", kTexDimCode2D, nullptr);
            if (variant->GetKeywords() == Keywords("GLOW_ON"))
                params.AddVectorParam(5, 0, 4, "_GlowColor", -1, nullptr);
        }
    }
    void TearDown() override
    {
        CleanupMaterialClass();
        ObjectTests::ObjectFixture::TearDown();
        SetShaderPropertyHooks(nullptr);
        SetDefaultRuntimeShader(nullptr);
        CleanupShaderSystem();
    }
    Lumenkit::Pass& Pass() { return *shader->GetRuntimeShader()->GetSubShader(0).GetPass(0); }

    /// Applies the pass and checks that the device got what a buffer written from scratch carries.
    Values Apply()
    {
        material->SetPass(0, context, 0);
        ShaderPassContext merged;
        merged.keywords = context.keywords;
        merged.keywords.Merge(material->GetKeywordSet());
        Lumenkit::SubProgram* out[Lumenkit::kPassStageCount];
        Pass().GetState().FindSubPrograms(shader, &Pass(), merged, out);
        GpuProgramParameters& params = out[RecordingDevice::kVertex]->GetParams();
        dynamic_array<uint8_t> fresh(kMemTempAlloc);
        params.WriteValuesMainThread(&material->PeekSharedData()->properties, &context.properties, fresh, nullptr);
        EXPECT_EQ(device.received, Decode(params, fresh.data()));
        return device.received;
    }

    RecordingDevice device;
    Shader* shader = nullptr;
    Quarn::Material* material = nullptr;
    ShaderPassContext context;
};

Vector4f V(float x, float y, float z, float w)
{
    return Vector4f{x, y, z, w};
}
} // namespace

TEST_F(MaterialPassValuesTest, EachKindOfChangeShowsInTheNextApplication)
{
    const int32_t color = Name("_Color").index, glow = Name("_Glow").index, st = Name("_MainTex_ST").index;
    const int32_t ambient = Name("_Ambient").index, level = Name("_Level").index;
    context.properties.SetVector(Name("_Ambient"), V(0.1f, 0.2f, 0.3f, 1), false);
    context.properties.SetFloat(Name("_Level"), 3.0f, false);
    Values v = Apply();
    EXPECT_EQ(v.vectors[color], V(1, 0, 0, 1));
    EXPECT_EQ(v.vectors[glow].x, 0.5f);
    EXPECT_EQ(v.vectors[st], V(1, 1, 0, 0));
    EXPECT_EQ(v.vectors[ambient], V(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(v.vectors[level].x, 3.0f);
    EXPECT_EQ(v.textures[0], 500); // the declared default, a built-in

    const struct
    {
        const char* what;
        void (*change)(MaterialPassValuesTest&);
        int32_t name;
        Vector4f expected;
    } cases[] = {
        {"colour", [](MaterialPassValuesTest& t) { t.material->SetColor(Name("_Color"), ColorRGBA{0, 1, 0, 1}); },
         color, V(0, 1, 0, 1)},
        {"colour component",
         [](MaterialPassValuesTest& t) { t.material->SetColorComponent(Name("_Color"), 2, 0.5f); }, color,
         V(0, 1, 0.5f, 1)},
        {"float", [](MaterialPassValuesTest& t) { t.material->SetFloat(Name("_Glow"), 2.0f); }, glow, V(2, 0, 0, 0)},
        {"scale and offset",
         [](MaterialPassValuesTest& t) {
             t.material->SetTextureScaleAndOffset(Name("_MainTex"), Vector2f{2, 3}, Vector2f{0.5f, 0.25f});
         },
         st, V(2, 3, 0.5f, 0.25f)},
        {"scale component",
         [](MaterialPassValuesTest& t) { t.material->SetTextureScaleAndOffsetComponent(Name("_MainTex"), 3, 1.0f); },
         st, V(2, 3, 0.5f, 1)},
        {"context value",
         [](MaterialPassValuesTest& t) { t.context.properties.SetVector(Name("_Ambient"), V(1, 1, 1, 0), false); },
         ambient, V(1, 1, 1, 0)},
        // The shader declares no "_Level": the material's value joins its sheet and wins over the context's.
        {"undeclared float", [](MaterialPassValuesTest& t) { t.material->SetFloat(Name("_Level"), 7.0f); }, level,
         V(7, 0, 0, 0)},
        {"rebuild", [](MaterialPassValuesTest& t) { t.material->BuildProperties(); }, level, V(3, 0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        c.change(*this);
        EXPECT_EQ(Apply().vectors[c.name], c.expected) << c.what;
        EXPECT_EQ(Apply().vectors[c.name], c.expected) << c.what << ", applied again";
    }

    // A built-in texture the device replaces, then a texture the context supplies once the built-in is gone.
    g_WhiteTexture = 501;
    EXPECT_EQ(Apply().textures[0], 501);
    context.properties.SetTextureID(Name("_MainTex"), 900, kTexDimCode2D);
    g_WhiteTexture = 0;
    EXPECT_EQ(Apply().textures[0], 900);
}

TEST_F(MaterialPassValuesTest, KeywordsRenderersAndTableChangesGetTheirOwnValues)
{
    const int32_t color = Name("_Color").index, glowColor = Name("_GlowColor").index;
    context.properties.SetVector(Name("_GlowColor"), V(0, 0, 1, 1), false);
    EXPECT_EQ(Apply().vectors.count(glowColor), 0u);
    material->EnableKeyword("GLOW_ON");
    EXPECT_EQ(Apply().vectors[glowColor], V(0, 0, 1, 1));
    // A change made while the other variant's buffer is not in use reaches it too.
    material->SetColor(Name("_Color"), ColorRGBA{0.25f, 0.5f, 0.75f, 1});
    EXPECT_EQ(Apply().vectors[color], V(0.25f, 0.5f, 0.75f, 1));
    material->DisableKeyword("GLOW_ON");
    EXPECT_EQ(Apply().vectors[color], V(0.25f, 0.5f, 0.75f, 1));

    // While a renderer holds the working data, a change goes to the material's copy and to the device.
    SharedMaterialData* held = material->AcquireSharedMaterialData();
    material->SetColor(Name("_Color"), ColorRGBA{1, 1, 0, 1});
    EXPECT_EQ(Apply().vectors[color], V(1, 1, 0, 1));
    EXPECT_EQ(held->properties.GetVectorAt(held->properties.FindVector(Name("_Color"))), V(0.25f, 0.5f, 0.75f, 1));
    held->Release(kMemMaterial);

    // A parameter the program gains after its buffer was kept.
    Lumenkit::Program* vertex = Pass().GetState().GetProgram(RecordingDevice::kVertex);
    for (Lumenkit::SubProgram* variant : vertex->GetSubPrograms())
        variant->GetParams().AddVectorParam(6, 0, 4, "_GlowColor", -1, nullptr);
    EXPECT_EQ(Apply().vectors[glowColor], V(0, 0, 1, 1));
}

TEST_F(MaterialPassValuesTest, AMaterialWhoseShaderIsDestroyedFallsBackToTheErrorShader)
{
    EXPECT_EQ(material->GetShader(), shader);
    Object::DeleteObject(shader);
    shader = nullptr;
    EXPECT_EQ(material->GetShader(), GetErrorShader());
    material->SetColor(Name("_Color"), ColorRGBA{0, 1, 0, 1});
    material->SetPass(0, context, 0);
}
