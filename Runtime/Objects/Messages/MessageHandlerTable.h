// The native message table: dense message IDs, the per-class handler records and the bit matrix telling
// for each class and message whether the class handles it; plus the start-up registration steps.
//
//   CreateMessageHandlerTable();                                   // IDs assigned
//   AddComponentMessageHandler(classID, kOnLayersChanged, &Handler, 0);   // class initialize callbacks
//   FinishMessageHandlerRegistration();                            // inheritance, bit matrix; sends work
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Messages/ClassMessageHandlers.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;

/// Byte-wise ordering of message names.
struct MessageNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

using ClassMessageHandlersArray =
    std::vector<ClassMessageHandlers, stl_allocator<ClassMessageHandlers, kMemPermanent>>;

class MessageHandlerTable
{
public:
    MessageHandlerTable();

    /// Gives every table descriptor the rank of its name in byte-wise order as its ID (also written into
    /// the static records); duplicates keep the first definition and conflicts are logged.
    void AssignMessageIDs();
    /// Copies the handler records, sizes the bit matrix and sets a bit for every supported (class, message),
    /// dropping handlers whose kind differs from the message's.
    void BuildSupportTable(const ClassMessageHandlersArray& classes);

    /// Whether the class handles the message; false for IDs outside the matrix.
    bool HasBit(ClassIDType classID, int32_t messageID) const
    {
        if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
            return false;
        const uint32_t bit = uint32_t(classID) + uint32_t(m_ClassCount) * uint32_t(messageID);
        return (m_SupportBits[bit >> 5] >> (bit & 31)) & 1u;
    }
    /// Sets or clears the (class, message) bit; nothing for IDs outside the matrix. Handlers stay registered, so
    /// a bit cleared for a while can be set again.
    void SetBit(ClassIDType classID, int32_t messageID, bool handles)
    {
        if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
            return;
        const uint32_t bit = uint32_t(classID) + uint32_t(m_ClassCount) * uint32_t(messageID);
        if (handles)
            m_SupportBits[bit >> 5] |= 1u << (bit & 31);
        else
            m_SupportBits[bit >> 5] &= ~(1u << (bit & 31));
    }
    /// Calls the class's handler for the message (no bit test).
    void HandleMessage(Object* receiver, ClassIDType classID, int32_t messageID, MessageArgument* argument) const;
    /// Whether the class's handlers act on the message for this receiver.
    bool WillHandle(Object* receiver, ClassIDType classID, int32_t messageID) const;

    int32_t GetMessageCount() const { return m_MessageCount; }
    int32_t GetClassCount() const { return m_ClassCount; }
    /// Name, parameter kind and descriptor copy of a message ID; null / 0 (logged) for an unknown ID.
    const char* GetMessageName(int32_t messageID) const;
    int32_t GetParameterKind(int32_t messageID) const;
    const MessageDescriptor* GetDescriptor(int32_t messageID) const;

private:
    using NameMap = std::map<const char*, int32_t, MessageNameLess,
                             stl_allocator<std::pair<const char* const, int32_t>, kMemPermanent>>;
    using DescriptorArray = std::vector<MessageDescriptor, stl_allocator<MessageDescriptor, kMemPermanent>>;

    bool IsValidMessageID(int32_t messageID) const;

    MemoryLabel m_Label;
    dynamic_array<uint32_t> m_SupportBits;
    ClassMessageHandlersArray m_Classes;
    int32_t m_ClassCount;
    int32_t m_MessageCount;
    DescriptorArray m_Descriptors;
    NameMap m_NameToID;
};

/// The process's table, or null before CreateMessageHandlerTable and after DestroyMessageHandlerTable.
MessageHandlerTable* GetMessageHandlerTable();

/// Creates the table and the temporary handler records, then assigns the message IDs.
void CreateMessageHandlerTable();
/// Registers a class's handler for a message; `kind` is the parameter kind it expects (0: no check).
/// Allowed between CreateMessageHandlerTable and FinishMessageHandlerRegistration.
void AddComponentMessageHandler(ClassIDType classID, const MessageDescriptor& descriptor, MessageHandler handler,
                                int32_t kind);
/// Sets the general handler and its check for a class.
void AddGeneralMessageHandler(ClassIDType classID, MessageHandler handler, GeneralMessageCheck check);
/// Inheritance from base classes, bit matrix and parameter checks; frees the temporary records.
void FinishMessageHandlerRegistration();
/// True between CreateMessageHandlerTable and FinishMessageHandlerRegistration: class initialize callbacks
/// that may also run outside that window register their handlers only then.
bool IsMessageHandlerRegistrationOpen();
/// Frees the table and the temporary records (class clean-up).
void DestroyMessageHandlerTable();

/// Sends to one object when its class handles the message.
void SendNativeMessageToObject(Object* object, const MessageDescriptor& descriptor, MessageArgument* argument);
/// Switches the delivery of a message to one class on or off (the class's handler stays registered).
void SetClassHandlesMessage(ClassIDType classID, const MessageDescriptor& descriptor, bool handles);
/// Whether a component of class `classID` receives the message: bit set and its handlers agree.
bool ComponentWillHandleMessage(Object* component, ClassIDType classID, const MessageDescriptor& descriptor);
