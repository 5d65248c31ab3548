// The process-wide descriptor list: every registered native message descriptor, in registration order.
// Created with the runtime statics and emptied when they are destroyed.
#pragma once

#include "Runtime/Objects/Messages/MessageDescriptor.h"

/// One node of the doubly linked descriptor list (label Permanent); points to a static record.
struct MessageDescriptorNode
{
    MessageDescriptorNode* previous;
    MessageDescriptorNode* next;
    MessageDescriptor* descriptor;
};

/// Appends a descriptor to the list and resets its ID to -1. False (logged) for null or out of memory.
bool AddMessageDescriptor(MessageDescriptor* descriptor);
/// Puts all native message descriptors into the list (runtime-static creation).
void RegisterMessageDescriptors();
/// Empties and frees the list (runtime-static destruction).
void UnregisterMessageDescriptors();
/// First node in registration order, or null when the list is empty.
const MessageDescriptorNode* GetFirstMessageDescriptorNode();
/// Number of descriptors in the list.
int GetMessageDescriptorCount();
