// The stored-field writes and the four reads of the script-field fuzz targets.
#include "fuzz/StoredFieldsIO.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "Tools/SerializedFileWriter/ObjectByteSwapper.h"

namespace
{
// Size of the pieces the input is cut into for reading. It is small, so that even short inputs
// span several blocks and values can lie across a border.
constexpr uint64_t kBlockSize = 256;
} // namespace

// Has to run before the reads and writes below, which use the class, cache and layout it sets. The
// layout is recorded by passing a fresh instance through the same field transfer that later reads
// and writes the bytes.
void PrepareStoredFieldsScript(StoredFieldsScript& script, ScriptingClassPtr klass)
{
    script.klass = klass;
    script.cache = CreateMonoScriptCache(klass, nullptr);
    TypeTreeBuilder builder(script.layout, 0);
    builder.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    TransferScriptFields(builder, NewScriptingObject(klass), klass, script.cache);
    builder.EndTransfer();
}

// The kinds are 0 for the plain read, 1 for the swapped one, 2 for the tolerant one and 3 for the
// tolerant one with swapping. The bytes must be written for the same kind they are read with.
bool StoredFieldReadIsBigEndian(int kind)
{
    return kind == 1 || kind == 3;
}

std::vector<uint8_t> WriteStoredFields(const StoredFieldsScript& script, int kind, ScriptingObjectPtr instance)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    TransferScriptFields(writer, instance, script.klass, script.cache);
    // The writer is finished before the size is taken, as the result is sized from what the sink
    // holds.
    writer.FinishWriting();
    std::vector<uint8_t> bytes(size_t(sink.GetSize()));
    // These blocks are the sink's own, so they are read with its block size and not with the one
    // defined above.
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(bytes.size()), BlockMemoryCacheWriter::kBlockSize);
    source.ReadRange(bytes.data(), 0, bytes.size());
    // The fields are written in one byte order and then swapped in place, guided by the layout. If
    // the swap fails the result is empty, so a caller can't take half-swapped bytes for a seed.
    if (StoredFieldReadIsBigEndian(kind) && !SwapObjectBytesToBigEndian(script.layout, bytes.data(), bytes.size(), 0))
        bytes.clear();
    return bytes;
}

void ReadStoredFields(const StoredFieldsScript& script, int kind, ScriptingObjectPtr instance, const uint8_t* data,
                      size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // The blocks below point into this copy, so it must not be resized once they are made.
    bytes.assign(data, data + size);
    // Arrays are sized by counts that the reads check against these bytes.
    dynamic_array<uint8_t*> blocks(kMemTempAlloc);
    // The last block may be short: 600 bytes give blocks at 0, 256 and 512, the last with 88
    // bytes. The source is given the total size, which marks where it ends. Empty input gives no
    // blocks.
    for (size_t offset = 0; offset < bytes.size(); offset += kBlockSize)
        blocks.push_back(bytes.data() + offset);
    MemoryCacherReadBlocks source(blocks.data(), int32_t(bytes.size()), kBlockSize);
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
        // Any kind other than 0, 1 and 3 ends up here as a tolerant read without swapping.
        const TransferInstructionFlags flags = kind == 3 ? TransferInstructionFlags(kSwapEndianess) : 0u;
        TolerantBinaryReader reader(flags, kMemTempAlloc);
        // The reader needs both the layout the bytes were stored in and, through its cached
        // reader, the bytes themselves before the first transfer starts.
        reader.Init(script.layout.Root(), 0, bytes.size(), flags, kMemTempAlloc);
        reader.GetCachedReader().InitRead(source, 0, bytes.size());
        // Opens the same root that PrepareStoredFieldsScript recorded, so that the fields are
        // looked up beneath it. The two plain reads take the fields straight from the stream and
        // have no such step.
        reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true);
        TransferScriptFields(reader, instance, script.klass, script.cache);
        reader.EndTransfer();
        reader.End();
    }
}
