// The script-field reads fed arbitrary bytes: the first byte picks the script class (a behaviour with the
// fields of a typical script, or one with every value kind) and the read kind (streamed, byte-swapped, or
// layout-tolerant against the class's own layout, in either byte order); the rest is the stored data.
#include <cstddef>
#include <cstdint>

#include "Platform/Tollan/Runtime.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Fields/Tests/FieldTestsClasses.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingClassSource.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/Tests/Support/ScriptingTestImage.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "fuzz/FuzzRuntime.h"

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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Start();
    if (size == 0)
        return 0;
    const Script& script = gScripts[data[0] & 1];
    const int kind = (data[0] >> 1) % 4;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    uint8_t* block = bytes.data();
    // Arrays are sized by counts that the reads check against these bytes; a one-block view is enough.
    dynamic_array<uint8_t*> blocks(kMemTempAlloc);
    for (size_t offset = 0; offset < bytes.size(); offset += kBlockSize)
        blocks.push_back(block + offset);
    MemoryCacherReadBlocks source(blocks.data(), int32_t(bytes.size()), kBlockSize);
    ScriptingObjectPtr instance = NewScriptingObject(script.klass);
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
    return 0;
}
