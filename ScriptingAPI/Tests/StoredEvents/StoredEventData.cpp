/*
 * Builds event holders in the current or the former stored form, turns their script fields into
 * bytes plus a type tree, and reads such bytes back into an object. The same field transfer
 * function serves the writer, the tree builder and the tolerant reader, so bytes and layout stay
 * in step. When a loaded event is invoked, the behaviour's methods append text to one process-wide
 * list, which callers clear before invoking and then compare.
 */
#include "ScriptingAPI/Tests/StoredEvents/StoredEventData.h"

#include <cstdio>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace api = QuarnEngine;

namespace StoredEventTests
{
namespace
{
// Size of the pieces TolerantReadStoredFields cuts its copy into. It need not equal the writer's
// block size, because the bytes are flattened into one vector in between.
constexpr uint64_t kBlockSize = 256;

// Joins method and argument with one space, or records the bare name when there is no argument:
// "TakeInt 42", but "Ping".
void Heard(const char* method, const std::string& argument)
{
    HeardCalls().push_back(argument.empty() ? std::string(method) : std::string(method) + " " + argument);
}

} // namespace

std::vector<std::string>& HeardCalls()
{
    // Created on first use and kept for the life of the process, so calls pile up across tests
    // until someone clears them.
    static std::vector<std::string> calls;
    return calls;
}

void HitEvent::Construct()
{
    QuarnEngine::PersistentEvent1<int32_t>::Construct();
}

void EventHolder::Heard(int32_t value)
{
    // The qualified name is needed: inside the class, plain Heard would find this member and not
    // the recording function.
    StoredEventTests::Heard("Heard", std::to_string(value));
}

void EventHolder::Ping()
{
    StoredEventTests::Heard("Ping", "");
}

void EventHolder::TakeObject(tollan::Ref<api::Object> value)
{
    StoredEventTests::Heard("TakeObject", value != nullptr ? tollan::GetClassName(tollan::GetObjectClass(value.Get())) : "null");
}

void EventHolder::TakeInt(int32_t value)
{
    StoredEventTests::Heard("TakeInt", std::to_string(value));
}

void EventHolder::TakeFloat(float value)
{
    char text[32];
    // %g drops trailing zeros, so 2.5 is recorded as "2.5", where std::to_string would give
    // "2.500000".
    std::snprintf(text, sizeof text, "%g", double(value));
    StoredEventTests::Heard("TakeFloat", text);
}

void EventHolder::TakeString(tollan::String* value)
{
    StoredEventTests::Heard("TakeString", value != nullptr ? tollan::StringToUTF8(value) : "null");
}

void EventHolder::TakeBool(bool value)
{
    StoredEventTests::Heard("TakeBool", value ? "true" : "false");
}

const std::vector<StoredListener>& ExampleListeners()
{
    static const std::vector<StoredListener> listeners = {
        {3, "TakeInt", 42},
        {0, "Heard"},
        {6, "TakeBool", 0, 0.0f, nullptr, true},
        {1, "Ping"},
        {5, "TakeString", 0, 0.0f, "stored text"},
        {2, "TakeObject", 0, 0.0f, nullptr, false, true},
        {4, "TakeFloat", 0, 2.5f},
    };
    return listeners;
}

EventHolder* NewHolderWithListeners(api::Object* target, const std::vector<StoredListener>& listeners)
{
    auto* holder = static_cast<EventHolder*>(tollan::NewObject(EventHolder::ManagedClass()));
    auto* event = static_cast<HitEvent*>(tollan::NewObject(HitEvent::ManagedClass()));
    // The listener list used below exists only after Construct has run.
    event->Construct();
    holder->onHit = event;
    for (const StoredListener& stored : listeners)
        event->m_SerializedListeners->m_Entries->Add(NewSerializedListener(target, stored));
    return holder;
}

FormerEventHolder* NewFormerHolderWithListeners(api::Object* target, const std::vector<StoredListener>& listeners)
{
    auto* holder = static_cast<FormerEventHolder*>(tollan::NewObject(FormerEventHolder::ManagedClass()));
    auto* event = static_cast<FormerEvent*>(tollan::NewObject(FormerEvent::ManagedClass()));
    auto* group = static_cast<FormerListenerGroup*>(tollan::NewObject(FormerListenerGroup::ManagedClass()));
    // The former classes are filled without constructors, so the group and its list are made by
    // hand.
    group->m_Listeners = tollan::List<FormerListener*>::New();
    event->m_PersistentListeners = group;
    holder->onHit = event;
    for (const StoredListener& stored : listeners)
        group->m_Listeners->Add(NewFormerListener<FormerListener, FormerArguments>(target, stored));
    return holder;
}

void WriteStoredFields(ScriptingObjectPtr instance, ScriptingClassPtr klass, MonoScriptCache* cache, StoredFields& out)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    TransferScriptFields(writer, instance, klass, cache);
    // Finished before the size is taken, so that buffered bytes are counted.
    writer.FinishWriting();
    out.bytes.assign(size_t(sink.GetSize()), 0);
    // The sink holds separate blocks; this reader joins them into the single vector sized above.
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(out.bytes.size()), BlockMemoryCacheWriter::kBlockSize);
    source.ReadRange(out.bytes.data(), 0, out.bytes.size());

    TypeTreeBuilder builder(out.layout, 0);
    builder.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    // Same instance, class and cache as the write, so the tree describes those very bytes.
    TransferScriptFields(builder, instance, klass, cache);
    builder.EndTransfer();
}

bool TolerantReadStoredFields(ScriptingObjectPtr instance, ScriptingClassPtr klass, MonoScriptCache* cache,
                              const TypeTree& layout, const uint8_t* bytes, size_t size)
{
    dynamic_array<uint8_t> copy(kMemTempAlloc);
    // The block table needs non-const pointers, so it points into a copy that must outlive the
    // reader.
    copy.assign(bytes, bytes + size);
    dynamic_array<uint8_t*> blocks(kMemTempAlloc);
    // For example, 600 bytes give blocks at 0, 256 and 512. The last is partly filled, and the
    // total size passed below bounds the read.
    for (size_t offset = 0; offset < copy.size(); offset += kBlockSize)
        blocks.push_back(copy.data() + offset);
    MemoryCacherReadBlocks source(blocks.data(), int32_t(copy.size()), kBlockSize);
    TolerantBinaryReader reader(0, kMemTempAlloc);
    reader.Init(layout.Root(), 0, copy.size(), 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, copy.size());
    // Opens the same "Base" root that WriteStoredFields put in the layout.
    reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true);
    TransferScriptFields(reader, instance, klass, cache);
    reader.EndTransfer();
    // Taken before End closes the reader.
    const bool failed = reader.HasFailed();
    reader.End();
    return !failed;
}
} // namespace StoredEventTests
