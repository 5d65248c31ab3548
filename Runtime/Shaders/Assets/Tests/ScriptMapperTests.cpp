// Shaders by name: hidden duplicates, the old-name table, and the stored form of the name map.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"

namespace
{
using ScriptMapperTest = ObjectTests::ObjectFixture;

template <class T> T* New(ClassIDType classID)
{
    auto* object = dynamic_cast<T*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_NE(object, nullptr);
    return object;
}

void Add(ScriptMapper& mapper, Shader* shader, const char* name)
{
    mapper.GetShaders().m_ObjectToName.emplace(PPtr<Shader>(shader), LabelledString(name));
}

/// Writes `from` and reads the bytes into `to` with the transfer options `flags`.
bool WriteAndRead(ScriptMapper& from, ScriptMapper& to, uint32_t flags)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    from.TransferWrite(writer);
    EXPECT_TRUE(writer.FinishWriting());
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(flags, kMemTempAlloc);
    reader.InitRead(source, 0, sink.GetSize());
    to.TransferRead(reader);
    return !reader.HasFailed();
}
} // namespace

TEST_F(ScriptMapperTest, HiddenShadersLoseToOthersOfTheirNameAndOldNamesFindNewOnes)
{
    auto* mapper = New<ScriptMapper>(ScriptMapper::kClassID);
    Shader* hidden = New<Shader>(Shader::kClassID);
    Shader* visible = New<Shader>(Shader::kClassID);
    Shader* onlyHidden = New<Shader>(Shader::kClassID);
    Shader* alsoHidden = New<Shader>(Shader::kClassID);
    Shader* legacy = New<Shader>(Shader::kClassID);
    Shader* specular = New<Shader>(Shader::kClassID);
    hidden->SetHideFlags(61);
    onlyHidden->SetHideFlags(61 | 2);
    alsoHidden->SetHideFlags(61);
    Add(*mapper, hidden, "Lit");
    Add(*mapper, visible, "Lit");
    Add(*mapper, onlyHidden, "Secret");
    Add(*mapper, alsoHidden, "Secret");
    Add(*mapper, legacy, "Legacy Shaders/Diffuse");
    Add(*mapper, specular, "Legacy Shaders/Specular");
    mapper->GetShaders().RebuildNameIndex();

    EXPECT_EQ(mapper->FindShader("Lit"), visible);
    // With only hidden ones, the first in the index (ordered by instance ID) wins.
    EXPECT_EQ(mapper->FindShader("Secret"),
              onlyHidden->GetInstanceID() < alsoHidden->GetInstanceID() ? onlyHidden : alsoHidden);
    EXPECT_EQ(mapper->FindShader("Diffuse"), legacy);
    EXPECT_EQ(mapper->FindShader(" Glossy"), specular);
    EXPECT_EQ(mapper->FindShader("diffuse"), nullptr);
    EXPECT_EQ(mapper->FindShader("Lit "), nullptr);
    // A shader that no longer exists is skipped.
    Object::DeleteObject(visible);
    EXPECT_EQ(mapper->FindShader("Lit"), hidden);

    EXPECT_STREQ(GetRenamedShaderName("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"),
                 "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass");
    EXPECT_STREQ(GetRenamedShaderName("Diffuse Fast"), "Legacy Shaders/Diffuse Fast");
    EXPECT_EQ(GetRenamedShaderName("Legacy Shaders/Diffuse"), nullptr);
}

TEST_F(ScriptMapperTest, ReadingRebuildsTheIndexAndSkipsTheMapOnlyWhenAskedTo)
{
    auto* stored = New<ScriptMapper>(ScriptMapper::kClassID);
    Shader* a = New<Shader>(Shader::kClassID);
    Shader* b = New<Shader>(Shader::kClassID);
    Add(*stored, a, "A");
    Add(*stored, b, "B");

    auto* read = New<ScriptMapper>(ScriptMapper::kClassID);
    ASSERT_TRUE(WriteAndRead(*stored, *read, 0));
    EXPECT_EQ(read->GetShaders().m_ObjectToName.size(), 2u);
    EXPECT_EQ(read->FindShader("B"), b);
    EXPECT_FALSE(read->GetPreloadShaders());

    // A new manager read with the option reads no map at all; the stream then holds the map, so the flag
    // after it reads from the map's first bytes.
    auto* skipping = New<ScriptMapper>(ScriptMapper::kClassID);
    WriteAndRead(*stored, *skipping, kScriptMapperSkipShadersOption);
    EXPECT_TRUE(skipping->GetShaders().m_ObjectToName.empty());
    EXPECT_TRUE(skipping->GetShaders().m_NameToObject.empty());

    // A manager that preloads shaders reads the map even with the option.
    auto* preloading = New<ScriptMapper>(ScriptMapper::kClassID);
    preloading->SetPreloadShaders(true);
    ASSERT_TRUE(WriteAndRead(*stored, *preloading, kScriptMapperSkipShadersOption));
    EXPECT_EQ(preloading->FindShader("A"), a);
}
