// The queue of messages native plug-ins leave for scripts: each entry names a game object, a method and one
// argument; the player loop delivers and empties the queue once per frame.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Quarn
{
class GameObject;
}

/// One argument: kind 2 integer, 3 float, 4 text, 5 array; any other kind means none.
struct PluginMessageArgument
{
    int32_t kind = 0;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string text;
    std::vector<PluginMessageArgument> elements;
};

struct PluginMessage
{
    std::string objectName;
    std::string methodName;
    PluginMessageArgument argument;
};

struct PluginMessageQueue
{
    std::recursive_mutex mutex;
    std::vector<PluginMessage> entries;

    /// Adds an entry from any thread.
    void Push(PluginMessage message);
};

/// The process's queue, created on first use.
PluginMessageQueue& GetPluginMessageQueue();

/// Sends the method to the game object's script components; true when one of them had it. Installed by the
/// scripting bridge; without it no object has a receiver.
using PluginMessageSender = bool (*)(Quarn::GameObject& target, const char* method, const PluginMessageArgument& argument);
void SetPluginMessageSender(PluginMessageSender sender);

/// Delivers every entry in order (entries added meanwhile too) with the queue locked, printing
/// "SendMessage: object %s not found!" or "SendMessage: object %s does not have receiver for function %s!",
/// then empties the queue.
void DeliverPluginMessages(PluginMessageQueue& queue);
