// The descriptor list and its runtime-static registration.
#include "Runtime/Objects/Messages/MessageDescriptorList.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
// Both pointers are null and the count is 0 while the list is empty. The tail pointer lets a
// descriptor be appended without walking the list, which keeps registration order.
MessageDescriptorNode* g_First = nullptr;
MessageDescriptorNode* g_Last = nullptr;
int g_Count = 0;

void CreateDescriptorList(void*)
{
    RegisterMessageDescriptors();
}

void DestroyDescriptorList(void*)
{
    UnregisterMessageDescriptors();
}

// Initializing this constant is what registers the two callbacks; the comma expression discards
// the call's result and yields true.
[[maybe_unused]] const bool g_DescriptorListRegistered =
    (RegisterRuntimeStatic(&CreateDescriptorList, &DestroyDescriptorList, 0, nullptr), true);
} // namespace

bool AddMessageDescriptor(MessageDescriptor* descriptor)
{
    if (descriptor == nullptr)
    {
        ErrorString("AddMessageDescriptor: null descriptor");
        return false;
    }
    void* memory = AllocateLabelled(sizeof(MessageDescriptorNode), 16, kMemPermanent, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
        return false;
    MessageDescriptorNode* node = static_cast<MessageDescriptorNode*>(memory);
    // The node is raw memory with no constructor run, so each field is set by hand.
    node->previous = g_Last;
    node->next = nullptr;
    node->descriptor = descriptor;
    if (g_Last != nullptr)
        g_Last->next = node;
    else
        g_First = node;
    g_Last = node;
    ++g_Count;
    // Drops an ID left from an earlier table; sends do nothing until AssignMessageIDs numbers the
    // descriptor again.
    descriptor->messageID = -1;
    return true;
}

void UnregisterMessageDescriptors()
{
    MessageDescriptorNode* node = g_First;
    while (node != nullptr)
    {
        // Read before the node is freed, because the link is stored inside it.
        MessageDescriptorNode* next = node->next;
        FreeLabelled(node, kMemPermanent);
        node = next;
    }
    // Without this reset a later append would link to a freed node.
    g_First = nullptr;
    g_Last = nullptr;
    g_Count = 0;
}

const MessageDescriptorNode* GetFirstMessageDescriptorNode()
{
    return g_First;
}

int GetMessageDescriptorCount()
{
    return g_Count;
}
