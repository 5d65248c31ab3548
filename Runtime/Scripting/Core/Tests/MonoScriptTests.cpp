// Script assets: the names taken from a class and the binding to its cache on awake, the stored layout, and
// the oldest layout's assembly identifier rewritten into an assembly name.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/Tests/ScriptingManagerTestSupport.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace ScriptingManagerTests
{
namespace
{
/// The layout of a script as the oldest files stored it: the assembly named by an identifier.
struct StoredScriptVersion1
{
    QUARN_TRANSFER_TYPE("MonoScript")
    std::string name;
    int32_t executionOrder = 0;
    std::string className;
    std::string nameSpace;
    std::string assemblyName;
    std::string assemblyIdentifier;
    int32_t version = 1;
};
template <class TransferFunction> void StoredScriptVersion1::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(version);
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(executionOrder, "m_ExecutionOrder");
    transfer.Transfer(className, "m_ClassName");
    transfer.Transfer(nameSpace, "m_Namespace");
    transfer.Transfer(assemblyName, "m_AssemblyName");
    transfer.Transfer(assemblyIdentifier, "m_AssemblyIdentifier");
}

class MonoScriptTest : public ScriptingManagerFixture
{
protected:
    MonoScript* NewScript()
    {
        return static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
};

TEST_F(MonoScriptTest, AScriptMadeForAClassTakesItsNamesAndBindsItsCache)
{
    MonoScript* script = CreateMonoScriptForClass(Classes().plain);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetScriptClassName(), "PlainScript");
    EXPECT_EQ(script->GetNameSpace(), "Tests");
    EXPECT_EQ(script->GetAssemblyName(), "CacheTests.dll");
    EXPECT_EQ(script->GetScriptFullClassName(), "Tests.PlainScript");
    EXPECT_FALSE(script->IsEditorScript());
    EXPECT_EQ(script->GetPropertiesHash(), Hash128());
    EXPECT_EQ(script->GetClass(), Classes().plain);
    EXPECT_EQ(script->GetScriptType(), kMonoBehaviourClass);
    EXPECT_EQ(manager->FindScriptForClass(Classes().plain), script);

    // Named from stored data: unbound until its awake, which an awake mode with bit 2 skips.
    MonoScript* stored = NewScript();
    stored->SetClassName("Spinner", "");
    EXPECT_EQ(stored->GetScriptType(), kScriptTypeNotInitialized);
    stored->AwakeAfterLoad(2);
    EXPECT_EQ(stored->GetClass(), nullptr);
    stored->AwakeAfterLoad(0);
    EXPECT_EQ(stored->GetClass(), Image().spinner);
    EXPECT_EQ(stored->GetScriptFullClassName(), "Spinner");
    // Rebinding to a class that is gone binds the shared missing-class cache.
    stored->SetClassName("Vanished", "");
    stored->RebindClass();
    EXPECT_EQ(stored->GetClass(), nullptr);
    EXPECT_EQ(stored->GetScriptType(), kScriptMissing);
}

TEST_F(MonoScriptTest, TheStoredLayoutFollowsTheNamedObjectsName)
{
    MonoScript* script = CreateMonoScriptForClass(Classes().plain);
    TypeTree tree;
    GenerateTypeTree(*script, tree, 0);
    EXPECT_EQ(tree.Root().Version(), 4);
    struct Field
    {
        const char* path;
        const char* type;
        uint32_t metaFlags;
    };
    const Field fields[] = {
        {"m_Name", "string", 0x1},
        {"m_ExecutionOrder", "int", 0x10},
        {"m_PropertiesHash", "Hash128", 0x10},
        {"m_ClassName", "string", 0x10},
        {"m_Namespace", "string", 0x10},
        {"m_AssemblyName", "string", 0x10},
        {"m_IsEditorScript", "bool", 0x1},
    };
    for (const Field& f : fields)
    {
        const TypeTreeCursor node = TypeTree::FindNodeByPath(tree.Root(), f.path);
        ASSERT_TRUE(node.IsValid()) << f.path;
        EXPECT_STREQ(node.Type(), f.type) << f.path;
        EXPECT_EQ(node.MetaFlags() & 0x11, f.metaFlags) << f.path;
    }
    EXPECT_FALSE(TypeTree::FindNodeByPath(tree.Root(), "m_Script").IsValid()) << "the text is not stored";
    EXPECT_FALSE(TypeTree::FindNodeByPath(tree.Root(), "m_AssemblyIdentifier").IsValid());

    // Written and read back by a second script.
    script->SetExecutionOrder(-50);
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    script->TransferWrite(writer);
    ASSERT_TRUE(writer.FinishWriting());
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, sink.GetSize());
    MonoScript* copy = NewScript();
    copy->TransferRead(reader);
    EXPECT_EQ(copy->GetExecutionOrder(), -50);
    EXPECT_EQ(copy->GetScriptFullClassName(), "Tests.PlainScript");
    EXPECT_EQ(copy->GetAssemblyName(), "CacheTests.dll");
}

TEST_F(MonoScriptTest, TheOldestLayoutsAssemblyIdentifierBecomesAnAssemblyName)
{
    struct Case
    {
        int32_t version;
        const char* identifier;
        const char* assemblyName;
        const char* nameSpace;
    };
    const Case cases[] = {
        {1, "Quarn Engine Special", "QuarnEngine.dll", "QuarnEngine"},
        {1, "Quarn Editor Special", "QuarnEditor.dll", "QuarnEditor"},
        {1, "Game", "Assembly - Game.dll", "Stored"},
        {1, "", "Assembly - .dll", "Stored"},
        // From version 2 on the stored assembly name stands.
        {2, "Game", "Stored.dll", "Stored"},
    };
    for (const Case& c : cases)
    {
        StoredScriptVersion1 stored;
        stored.name = "Script";
        stored.className = "Mover";
        stored.nameSpace = "Stored";
        stored.assemblyName = "Stored.dll";
        stored.assemblyIdentifier = c.identifier;
        stored.version = c.version;
        MonoScript* script = NewScript();
        ReadStoredInto(stored, *script, true);
        EXPECT_EQ(script->GetAssemblyName(), c.assemblyName) << c.identifier << " v" << c.version;
        EXPECT_EQ(script->GetNameSpace(), c.nameSpace) << c.identifier << " v" << c.version;
        EXPECT_EQ(script->GetScriptClassName(), "Mover");
    }
}
} // namespace
} // namespace ScriptingManagerTests
