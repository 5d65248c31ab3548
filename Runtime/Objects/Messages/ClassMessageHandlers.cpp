// Handler records of one class: registration, inheritance and dispatch.
#include "Runtime/Objects/Messages/ClassMessageHandlers.h"

#include <algorithm>

// Keeps one class's handlers and their parameter kinds in two parallel arrays indexed by message
// ID, with a general handler as the fallback. SetHandler fills slots, InheritFrom fills the empty
// ones from a base class, and HasHandler, WillHandle and Handle read the result. A null slot means
// no handler and a kind of 0 means no check. Lookups outside the arrays return the same two
// values, so the arrays may stay shorter than the number of messages.
bool ClassMessageHandlers::SetHandler(int32_t messageID, MessageHandler handler, int32_t kind)
{
    if (messageID < 0)
        return false;
    const size_t needed = size_t(messageID) + 1;
    if (handlers.size() < needed)
    {
        const size_t old = handlers.size();
        if (!handlers.resize_uninitialized(needed))
            return false;
        // The resize leaves the new slots uninitialized, so they are nulled here; otherwise
        // GetHandler could return a garbage pointer. With 3 slots and message ID 7, slots 3 to 7
        // are cleared before slot 7 is set.
        std::fill(handlers.begin() + old, handlers.end(), nullptr);
    }
    if (kinds.size() < needed)
    {
        const size_t old = kinds.size();
        if (!kinds.resize_uninitialized(needed))
            return false;
        std::fill(kinds.begin() + old, kinds.end(), 0);
    }
    handlers[size_t(messageID)] = handler;
    kinds[size_t(messageID)] = kind;
    return true;
}

MessageHandler ClassMessageHandlers::GetHandler(int32_t messageID) const
{
    if (messageID < 0 || size_t(messageID) >= handlers.size())
        return nullptr;
    return handlers[size_t(messageID)];
}

int32_t ClassMessageHandlers::GetKind(int32_t messageID) const
{
    if (messageID < 0 || size_t(messageID) >= kinds.size())
        return 0;
    return kinds[size_t(messageID)];
}

void ClassMessageHandlers::InheritFrom(const ClassMessageHandlers& base)
{
    const size_t count = std::max(handlers.size(), base.handlers.size());
    for (size_t id = 0; id < count; ++id)
    {
        MessageHandler inherited = base.GetHandler(int32_t(id));
        // The class's own handler wins. The kind is copied along with the handler, so the later
        // parameter check compares what that handler expects.
        if (inherited != nullptr && GetHandler(int32_t(id)) == nullptr)
            SetHandler(int32_t(id), inherited, base.GetKind(int32_t(id)));
    }
    if (generalHandler == nullptr)
        generalHandler = base.generalHandler;
}

bool ClassMessageHandlers::HasHandler(const MessageDescriptor& descriptor) const
{
    if (GetHandler(descriptor.messageID) != nullptr)
        return true;
    return generalHandler != nullptr && (descriptor.options & kMessageScriptVisible) != 0;
}

void ClassMessageHandlers::Handle(Object* receiver, int32_t messageID, MessageArgument* argument) const
{
    // Neither the option bits nor the general check is consulted here; whether the message should
    // be delivered has to be decided before the call.
    if (MessageHandler handler = GetHandler(messageID))
        handler(receiver, messageID, argument);
    else if (generalHandler != nullptr)
        generalHandler(receiver, messageID, argument);
}

bool ClassMessageHandlers::WillHandle(Object* receiver, const MessageDescriptor& descriptor) const
{
    if (GetHandler(descriptor.messageID) != nullptr)
        return true;
    if (generalHandler == nullptr || (descriptor.options & kMessageScriptVisible) == 0)
        return false;
    // A class that inherited its general handler keeps its own (null) check; the handler then acts on
    // every script-visible message, as Handle would call it.
    if (generalCheck == nullptr)
        return true;
    return generalCheck(receiver, descriptor.messageID);
}
