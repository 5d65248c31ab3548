// Reading and writing script fields for the fuzz target and its seed generator.
#include "fuzz/ScriptFieldsFuzzInput.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Fields/Tests/FieldTestsClasses.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestImage.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "Tools/SerializedFileWriter/ObjectByteSwapper.h"
#include "fuzz/FuzzRuntime.h"

namespace ScriptFieldsFuzz
{
namespace
{
constexpr uint64_t kBlockSize = 256;

struct Script
{
    ScriptingClassPtr klass = nullptr;
    MonoScriptCache* cache = nullptr;
    TypeTree layout;
};

Script gScripts[2];

const Script& ScriptOf(uint8_t selector)
{
    return gScripts[selector & 1];
}

int ReadKindOf(uint8_t selector)
{
    return (selector >> 1) % 4;
}
} // namespace

void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartFuzzRuntime(true);
    ScriptingTests::GetScriptingTestImage();
    SetScriptingClassSource(&ScriptingTests::GetScriptingTestClassSource());
    FieldsTests::GetFieldTestsClasses();
    GetCommonScriptingClasses();
    InstallScriptFieldTransfers();
    const ScriptingClassPtr classes[2] = {FieldsTests::Hero::ManagedClass(), FieldsTests::EveryKind::ManagedClass()};
    for (int i = 0; i < 2; ++i)
    {
        Script& script = gScripts[i];
        script.klass = classes[i];
        script.cache = CreateMonoScriptCache(script.klass, nullptr);
        TypeTreeBuilder builder(script.layout, 0);
        builder.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
        TransferScriptFields(builder, NewScriptingObject(script.klass), script.klass, script.cache);
        builder.EndTransfer();
    }
}

ScriptingClassPtr ClassOf(uint8_t selector)
{
    return ScriptOf(selector).klass;
}

bool ReadsBigEndian(uint8_t selector)
{
    return ReadKindOf(selector) == 1 || ReadKindOf(selector) == 3;
}

std::vector<uint8_t> WriteFields(uint8_t selector, ScriptingObjectPtr instance)
{
    const Script& script = ScriptOf(selector);
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    TransferScriptFields(writer, instance, script.klass, script.cache);
    writer.FinishWriting();
    std::vector<uint8_t> bytes(size_t(sink.GetSize()));
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(bytes.size()), BlockMemoryCacheWriter::kBlockSize);
    source.ReadRange(bytes.data(), 0, bytes.size());
    if (ReadsBigEndian(selector) && !SwapObjectBytesToBigEndian(script.layout, bytes.data(), bytes.size(), 0))
        bytes.clear();
    return bytes;
}

void ReadFields(uint8_t selector, const uint8_t* data, size_t size)
{
    const Script& script = ScriptOf(selector);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    // Arrays are sized by counts that the reads check against these bytes.
    dynamic_array<uint8_t*> blocks(kMemTempAlloc);
    for (size_t offset = 0; offset < bytes.size(); offset += kBlockSize)
        blocks.push_back(bytes.data() + offset);
    MemoryCacherReadBlocks source(blocks.data(), int32_t(bytes.size()), kBlockSize);
    ScriptingObjectPtr instance = NewScriptingObject(script.klass);
    const int kind = ReadKindOf(selector);
    if (kind == 0)
    {
        StreamBinaryReader reader(0, kMemTempAlloc);
        reader.InitRead(source, 0, bytes.size());
        TransferScriptFields(reader, instance, script.klass, script.cache);
        reader.End();
    }
    else if (kind == 1)
    {
        SwappedStreamBinaryReader reader(0, kMemTempAlloc);
        reader.InitRead(source, 0, bytes.size());
        TransferScriptFields(reader, instance, script.klass, script.cache);
        reader.End();
    }
    else
    {
        const TransferInstructionFlags flags = kind == 3 ? TransferInstructionFlags(kSwapEndianess) : 0u;
        TolerantBinaryReader reader(flags, kMemTempAlloc);
        reader.Init(script.layout.Root(), 0, bytes.size(), flags, kMemTempAlloc);
        reader.GetCachedReader().InitRead(source, 0, bytes.size());
        reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true);
        TransferScriptFields(reader, instance, script.klass, script.cache);
        reader.EndTransfer();
        reader.End();
    }
}
} // namespace ScriptFieldsFuzz
