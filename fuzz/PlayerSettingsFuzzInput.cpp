#include "fuzz/PlayerSettingsFuzzInput.h"

#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace SettingsFuzz
{
Object* MakeManager(uint8_t selector)
{
    const ClassIDType classID = (selector & 1) == 0 ? InputManager::kClassID : PlayerSettings::kClassID;
    Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (manager != nullptr)
        manager->Reset();
    return manager;
}

std::vector<uint8_t> WriteManager(Object& manager)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    manager.TransferWrite(writer);
    writer.FinishWriting();
    std::vector<uint8_t> bytes(size_t(sink.GetSize()));
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(bytes.size()), BlockMemoryCacheWriter::kBlockSize);
    source.ReadRange(bytes.data(), 0, bytes.size());
    return bytes;
}

void ReadManager(Object& manager, uint8_t selector, const uint8_t* bytes, size_t size)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    if (size > 0)
        writer.TransferTypelessData(uint32_t(size), bytes);
    writer.FinishWriting();
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
    if ((selector & 2) != 0)
    {
        TypeTree tree;
        TypeTreeBuilder builder(tree, 0);
        manager.TransferTypeTree(builder);
        TolerantBinaryReader reader(0, kMemTempAlloc);
        reader.Init(tree.Root(), 0, size, 0, kMemTempAlloc);
        reader.GetCachedReader().InitRead(source, 0, size);
        manager.TransferTolerantRead(reader);
        reader.End();
    }
    else
    {
        StreamBinaryReader reader(0, kMemTempAlloc);
        reader.InitRead(source, 0, size);
        manager.TransferRead(reader);
        reader.End();
    }
}
} // namespace SettingsFuzz
