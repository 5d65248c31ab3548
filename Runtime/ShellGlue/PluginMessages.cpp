/*
 * Collects messages under a lock and later hands them, in order, to one installed sender function.
 * Delivery keeps the lock for its whole walk, so pushes from other threads wait until it ends. The
 * mutex is recursive, which lets a receiver push from inside its own call on the delivering
 * thread.
 */
#include "Runtime/ShellGlue/PluginMessages.h"

#include <atomic>
#include <utility>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace
{
// Stored with release and loaded with acquire, so a thread that sees the function also sees what
// was written before it was installed.
std::atomic<PluginMessageSender> gSender{nullptr};

Quarn::GameObject* FindGameObjectByPath(const std::string& path)
{
    if (path.empty())
        return nullptr;
    Quarn::Transform* transform = Quarn::FindTransformWithPath(path);
    return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
}
} // namespace

void PluginMessageQueue::Push(PluginMessage message)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    entries.push_back(std::move(message));
}

PluginMessageQueue& GetPluginMessageQueue()
{
    static PluginMessageQueue queue;
    return queue;
}

void SetPluginMessageSender(PluginMessageSender sender)
{
    gSender.store(sender, std::memory_order_release);
}

void DeliverPluginMessages(PluginMessageQueue& queue)
{
    std::lock_guard<std::recursive_mutex> lock(queue.mutex);
    // Indexed: a receiver may add entries, which are delivered in this walk too.
    for (size_t i = 0; i < queue.entries.size(); ++i)
    {
        // The names here and the argument below are copies: a receiver that pushes can make the
        // vector reallocate, which would invalidate references into it.
        const std::string object = queue.entries[i].objectName;
        const std::string method = queue.entries[i].methodName;
        Quarn::GameObject* target = FindGameObjectByPath(object);
        if (target == nullptr)
        {
            ConsolePrintf("SendMessage: object %s not found!\n", object.c_str());
            continue;
        }
        const PluginMessageSender sender = gSender.load(std::memory_order_acquire);
        const PluginMessageArgument argument = queue.entries[i].argument;
        if (sender == nullptr || !sender(*target, method.c_str(), argument))
            ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", object.c_str(),
                          method.c_str());
    }
    queue.entries.clear();
}
