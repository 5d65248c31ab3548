// ClassMessageHandlers: the native message handlers one class registered, indexed by message ID.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"

class Object;

/// A message handler: (receiver, message ID, argument).
using MessageHandler = void (*)(Object* receiver, int32_t messageID, MessageArgument* argument);
/// Whether the general handler would act on this message for this receiver.
using GeneralMessageCheck = bool (*)(Object* receiver, int32_t messageID);

struct ClassMessageHandlers
{
    explicit ClassMessageHandlers(MemoryLabel label = kMemPermanent) : handlers(label), kinds(label) {}

    /// Handler per message ID; null = none.
    dynamic_array<MessageHandler> handlers;
    /// Parameter kind the handler expects, per message ID; 0 = no check.
    dynamic_array<int32_t> kinds;
    /// Receives every message without a specific handler (script components only).
    MessageHandler generalHandler = nullptr;
    GeneralMessageCheck generalCheck = nullptr;

    /// Stores a handler and its kind at a message ID, growing the arrays. False for a negative ID.
    bool SetHandler(int32_t messageID, MessageHandler handler, int32_t kind);
    /// The specific handler at the ID, or null.
    MessageHandler GetHandler(int32_t messageID) const;
    /// The kind registered at the ID, or 0.
    int32_t GetKind(int32_t messageID) const;
    /// Fills every message ID without a handler from `base`, and the general handler when this has none.
    void InheritFrom(const ClassMessageHandlers& base);
    /// A specific handler, or a general handler for a script-visible message.
    bool HasHandler(const MessageDescriptor& descriptor) const;
    /// Calls the specific handler, else the general handler; nothing when neither exists.
    void Handle(Object* receiver, int32_t messageID, MessageArgument* argument) const;
    /// Specific handler: true. Otherwise the general check decides for script-visible messages.
    bool WillHandle(Object* receiver, const MessageDescriptor& descriptor) const;
};
