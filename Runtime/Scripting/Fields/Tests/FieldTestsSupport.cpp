/*
 * Runs a behaviour's script fields through one shared call, TransferScriptFields, and lets the
 * transfer object decide what happens: a writer emits bytes, a builder records the layout, and the
 * plain, swapped and tolerant readers fill the instance. Bytes from WriteFields and a tree from
 * FieldsTypeTree for the same behaviour belong together; ToBigEndian and TolerantReadFields need
 * both. SetUp must have run first, since it installs the script-field transfers and the
 * MonoManager.
 */
#include "Runtime/Scripting/Fields/Tests/FieldTestsSupport.h"

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/String.h"
#include "Runtime/IMGUI/Interface/IMGUIModule.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Scripting/Fields/Tests/FieldTestsGUIModule.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "Tools/SerializedFileWriter/ObjectByteSwapper.h"

namespace FieldsTests
{
void FieldsFixture::SetUp()
{
    ScriptingFixture::SetUp();
    GetFieldTestsClasses();
    CreateMessageHandlerTable();
    FinishMessageHandlerRegistration();
    SetIIMGUI(&GetFieldTestsGUIModule());
    InstallScriptFieldTransfers();

    manager = ScriptingTests::CreateTestMonoManager({"QuarnEngine.dll", "TestScripts.dll", "FieldTests.dll"});
    ASSERT_NE(manager, nullptr);
    // Drops what the setup has logged so far, so that a test that inspects the log starts from an
    // empty one.
    ScriptingTests::ClearLoggedEntries();
}

void FieldsFixture::TearDown()
{
    // Null when the manager's creation failed, as TearDown still runs after a fatal failure in
    // SetUp, or when a derived fixture deleted all objects first and cleared the pointer. Without
    // the check and that clearing, the manager would be deleted twice.
    if (manager != nullptr)
        Object::DeleteObject(manager);
    SetIIMGUI(nullptr);
    ScriptingFixture::TearDown();
}

GameObject* FieldsFixture::NewGameObject(const char* name)
{
    auto* go = static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    go->Reset();
    go->SetName(name);
    go->Activate();
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one; on failure the object still comes back, without the component.
    EXPECT_NE(AddComponent(go, 4, nullptr, &error), nullptr) << error;
    return go;
}

MonoBehaviour* FieldsFixture::AddScript(GameObject* go, ScriptingClassPtr klass)
{
    std::string error;
    Quarn::Component* added = AddComponent(go, MonoBehaviour::kClassID, klass, &error);
    EXPECT_NE(added, nullptr) << error;
    // Stays null when the component could not be added, so callers that dereference the result
    // rely on the expectation above having held.
    return dynamic_cast<MonoBehaviour*>(added);
}

std::vector<uint8_t> FieldsFixture::WriteFields(MonoBehaviour& behaviour, TransferInstructionFlags flags,
                                                uint64_t blockSize)
{
    TransferTests::VectorSink sink(blockSize);
    StreamBinaryWriter writer(flags, kMemTempAlloc);
    writer.InitWrite(sink);
    TransferScriptFields(writer, behaviour.GetInstance(), behaviour.GetClass(), behaviour.GetScriptCache());
    EXPECT_TRUE(writer.FinishWriting());
    return sink.Bytes();
}

bool FieldsFixture::ReadFields(MonoBehaviour& behaviour, const std::vector<uint8_t>& bytes,
                               TransferInstructionFlags flags, uint64_t blockSize)
{
    TransferTests::VectorSource source(bytes, blockSize);
    StreamBinaryReader reader(flags, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    TransferScriptFields(reader, behaviour.GetInstance(), behaviour.GetClass(), behaviour.GetScriptCache());
    // Asked before End, then inverted: callers get true for success.
    const bool failed = reader.HasFailed();
    reader.End();
    return !failed;
}

bool FieldsFixture::SwappedReadFields(MonoBehaviour& behaviour, const std::vector<uint8_t>& bytes,
                                      TransferInstructionFlags flags)
{
    TransferTests::VectorSource source(bytes, 64);
    SwappedStreamBinaryReader reader(flags, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    TransferScriptFields(reader, behaviour.GetInstance(), behaviour.GetClass(), behaviour.GetScriptCache());
    const bool failed = reader.HasFailed();
    reader.End();
    return !failed;
}

void FieldsFixture::FieldsTypeTree(MonoBehaviour& behaviour, TypeTree& tree)
{
    TypeTreeBuilder builder(tree, 0);
    // The same root name and type that TolerantReadFields opens, so a tree built here can serve as
    // its stored layout.
    builder.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    TransferScriptFields(builder, behaviour.GetInstance(), behaviour.GetClass(), behaviour.GetScriptCache());
    builder.EndTransfer();
}

bool FieldsFixture::TolerantReadFields(MonoBehaviour& behaviour, const TypeTree& stored,
                                       const std::vector<uint8_t>& bytes, TransferInstructionFlags flags)
{
    TransferTests::VectorSource source(bytes, 64);
    TolerantBinaryReader reader(flags, kMemTempAlloc);
    reader.Init(stored.Root(), 0, bytes.size(), flags, kMemTempAlloc);
    // The stored tree says where each field lies and the cached reader supplies the bytes; both
    // are given the same range, from 0 to the full size.
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true);
    TransferScriptFields(reader, behaviour.GetInstance(), behaviour.GetClass(), behaviour.GetScriptCache());
    reader.EndTransfer();
    const bool failed = reader.HasFailed();
    reader.End();
    return !failed;
}

std::vector<uint8_t> FieldsFixture::ToBigEndian(const TypeTree& tree, std::vector<uint8_t> bytes)
{
    // Swaps in place on the by-value copy, so the caller's little-endian bytes remain usable.
    EXPECT_TRUE(SwapObjectBytesToBigEndian(tree, bytes.data(), bytes.size(), 0));
    return bytes;
}

std::string StringOf(tollan::String* text)
{
    // Keeps a null string distinguishable from an empty one in comparisons.
    return text != nullptr ? tollan::StringToUTF8(text) : std::string("<null>");
}

tollan::String* NewString(const char* text)
{
    return tollan::NewString(text);
}
} // namespace FieldsTests
