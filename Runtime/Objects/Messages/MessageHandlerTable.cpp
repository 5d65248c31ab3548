// The native message table: ID assignment, registration of class handlers, inheritance, the support bit
// matrix and single-object sends.
#include "Runtime/Objects/Messages/MessageHandlerTable.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Messages/MessageDescriptorList.h"
#include "Runtime/Objects/Registry/ClassRegistry.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"

namespace
{
// Numbers the messages, gathers handlers per class and decides which class receives which message.
// The order of calls is fixed: CreateMessageHandlerTable assigns IDs from the descriptor list,
// classes register into the pending records, and FinishMessageHandlerRegistration applies
// inheritance and builds the bit matrix. Sends then test one bit before a handler is called. Until
// the matrix is built the class count is 0, so each bit test fails and nothing is delivered.
MessageHandlerTable* g_Table = nullptr;
/// Handler records filled while classes register, index = ClassID; exists between the table's creation and
/// the end of registration.
ClassMessageHandlersArray* g_PendingHandlers = nullptr;

/// Grows the pending records to max(classID, largest component ClassID) + 1.
bool EnsurePendingRecord(ClassIDType classID, const char* caller)
{
    if (g_PendingHandlers == nullptr)
    {
        ErrorString(FormatString("%s: message handlers can only be registered between CreateMessageHandlerTable and "
                                 "FinishMessageHandlerRegistration",
                                 caller));
        return false;
    }
    if (classID < 0 || classID >= kClassIDSlotCount)
    {
        ErrorString(FormatString("%s: invalid classID %d", caller, classID));
        return false;
    }
    // Covers the largest component ID at once: with classID 20 and a largest ID of 300 the array
    // gets 301 records. A resize may move the records, so a reference to one must be taken after
    // this function returns.
    const size_t needed = size_t(std::max(classID, Quarn::GetMaxComponentClassID())) + 1;
    if (g_PendingHandlers->size() < needed)
        g_PendingHandlers->resize(needed);
    return true;
}

void DestroyPendingHandlers()
{
    if (g_PendingHandlers == nullptr)
        return;
    QuarnDelete(g_PendingHandlers, kMemPermanent);
    g_PendingHandlers = nullptr;
}
} // namespace

// m_Label is declared before m_SupportBits and therefore initialized first; swapping the members
// would hand the array an unset label.
MessageHandlerTable::MessageHandlerTable()
    : m_Label(kMemPermanent), m_SupportBits(m_Label), m_ClassCount(0), m_MessageCount(0)
{
}

// Works in three passes: collect the descriptors sorted by name, number them in that order, then
// write the IDs back into the static records. Registration order therefore does not affect the
// IDs, except that it decides which duplicate is kept.
void MessageHandlerTable::AssignMessageIDs()
{
    // Every table descriptor by name; the first definition of a name stays.
    std::map<const char*, const MessageDescriptor*, MessageNameLess,
             stl_allocator<std::pair<const char* const, const MessageDescriptor*>, kMemSTL>>
        collected;
    for (const MessageDescriptorNode* node = GetFirstMessageDescriptorNode(); node != nullptr; node = node->next)
    {
        const MessageDescriptor* descriptor = node->descriptor;
        if ((descriptor->options & kMessageNotInTable) != 0)
            continue;
        // emplace leaves an existing entry untouched, so on a duplicate inserted.first points to
        // the earlier definition, which the checks below compare against.
        auto inserted = collected.emplace(descriptor->name, descriptor);
        if (inserted.second)
            continue;
        const MessageDescriptor* first = inserted.first->second;
        const std::string conflict = std::string("There are conflicting definitions of the message: ") +
                                     descriptor->name +
                                     ". The parameter of one message has to be the same across all definitions of "
                                     "that message.";
        if (first->parameterKind != descriptor->parameterKind)
            ErrorString(conflict);
        // Compares addresses, not text: the same class name stored in two arrays counts as a
        // conflict.
        if (first->parameterClassName != descriptor->parameterClassName)
            ErrorString(conflict);
        if (first->options != descriptor->options)
            ErrorString(std::string("There are conflicting options of the message: ") + descriptor->name);
    }

    m_Descriptors.clear();
    m_NameToID.clear();
    m_Descriptors.resize(collected.size());
    int32_t id = 0;
    for (const auto& entry : collected)
    {
        m_NameToID[entry.first] = id;
        m_Descriptors[size_t(id)] = *entry.second;
        m_Descriptors[size_t(id)].messageID = id;
        ++id;
    }
    m_MessageCount = int32_t(m_Descriptors.size());

    // Walks the whole list again so that duplicates receive the shared ID too. A descriptor kept
    // out of the table stays at -1 unless a table message has the same name.
    for (const MessageDescriptorNode* node = GetFirstMessageDescriptorNode(); node != nullptr; node = node->next)
    {
        auto found = m_NameToID.find(node->descriptor->name);
        if (found != m_NameToID.end())
            node->descriptor->messageID = found->second;
    }
}

// Needs the IDs from AssignMessageIDs and records whose inheritance is already resolved, since it
// looks at each class's own record and never at its base.
void MessageHandlerTable::BuildSupportTable(const ClassMessageHandlersArray& classes)
{
    m_Classes = classes;
    m_MessageCount = int32_t(m_NameToID.size());
    m_ClassCount = int32_t(m_Classes.size());
    const size_t bitCount = size_t(m_ClassCount) * size_t(m_MessageCount);
    // One bit per pair, rounded up to whole 32-bit words: 300 classes and 70 messages make 21000
    // bits, stored in 657 words.
    if (!m_SupportBits.resize_uninitialized((bitCount + 31) / 32))
    {
        // With a class count of 0 the range test in HasBit rejects each ID, so a failed allocation
        // turns delivery off instead of indexing an empty array.
        m_ClassCount = 0;
        m_SupportBits.clear();
        return;
    }
    std::fill(m_SupportBits.begin(), m_SupportBits.end(), 0u);

    for (int32_t classID = 0; classID < m_ClassCount; ++classID)
    {
        const ClassMessageHandlers& handlers = m_Classes[size_t(classID)];
        for (int32_t messageID = 0; messageID < m_MessageCount; ++messageID)
        {
            const MessageDescriptor& descriptor = m_Descriptors[size_t(messageID)];
            if (!handlers.HasHandler(descriptor))
                continue;
            const int32_t kind = handlers.GetKind(messageID);
            // A message covered only by the general handler has kind 0 and passes. On a mismatch
            // only the bit stays clear; the handler itself remains in the record.
            if (kind != 0 && kind != descriptor.parameterKind)
            {
                ErrorString(FormatString("The message: %s in the class with classID: %d uses a parameter type that is "
                                         "different from the message's parameter type: %d != %d.",
                                         descriptor.name, classID, kind, descriptor.parameterKind));
                continue;
            }
            // The same formula as in HasBit and SetBit; all three must change together. With 300
            // classes, class 5 and message 3 give 5 + 300 * 3 = 905, which is bit 9 of word 28.
            const uint32_t bit = uint32_t(classID) + uint32_t(m_ClassCount) * uint32_t(messageID);
            m_SupportBits[bit >> 5] |= 1u << (bit & 31);
        }
    }
}

// A message without a specific handler goes to the class's general handler if there is one,
// whatever its options, so the support bit has to be tested first, as SendNativeMessageToObject
// does.
void MessageHandlerTable::HandleMessage(Object* receiver, ClassIDType classID, int32_t messageID,
                                        MessageArgument* argument) const
{
    if (classID < 0 || classID >= m_ClassCount)
        return;
    m_Classes[size_t(classID)].Handle(receiver, messageID, argument);
}

bool MessageHandlerTable::WillHandle(Object* receiver, ClassIDType classID, int32_t messageID) const
{
    // The message ID is tested too because it indexes m_Descriptors directly below.
    if (classID < 0 || classID >= m_ClassCount || !IsValidMessageID(messageID))
        return false;
    return m_Classes[size_t(classID)].WillHandle(receiver, m_Descriptors[size_t(messageID)]);
}

bool MessageHandlerTable::IsValidMessageID(int32_t messageID) const
{
    return messageID >= 0 && messageID < int32_t(m_Descriptors.size());
}

const char* MessageHandlerTable::GetMessageName(int32_t messageID) const
{
    const MessageDescriptor* descriptor = GetDescriptor(messageID);
    return descriptor != nullptr ? descriptor->name : nullptr;
}

int32_t MessageHandlerTable::GetParameterKind(int32_t messageID) const
{
    const MessageDescriptor* descriptor = GetDescriptor(messageID);
    return descriptor != nullptr ? descriptor->parameterKind : 0;
}

const MessageDescriptor* MessageHandlerTable::GetDescriptor(int32_t messageID) const
{
    if (!IsValidMessageID(messageID))
    {
        ErrorString(FormatString("No native message has the ID %d", messageID));
        return nullptr;
    }
    // Points into the table's own array, so the result must not be kept after the table is
    // destroyed or its IDs are assigned again.
    return &m_Descriptors[size_t(messageID)];
}

MessageHandlerTable* GetMessageHandlerTable()
{
    return g_Table;
}

void CreateMessageHandlerTable()
{
    // A repeated call starts over with an empty table and no pending records instead of leaking
    // the earlier ones.
    DestroyMessageHandlerTable();
    g_Table = QUARN_NEW(MessageHandlerTable, kMemPermanent)();
    g_PendingHandlers = QUARN_NEW(ClassMessageHandlersArray, kMemPermanent)();
    // The IDs must exist before classes register, because AddComponentMessageHandler refuses a
    // descriptor with a negative ID. The descriptor list must be filled by now.
    g_Table->AssignMessageIDs();
}

void AddComponentMessageHandler(ClassIDType classID, const MessageDescriptor& descriptor, MessageHandler handler,
                                int32_t kind)
{
    if (!EnsurePendingRecord(classID, "AddComponentMessageHandler"))
        return;
    if (descriptor.messageID < 0)
    {
        ErrorString(FormatString("AddComponentMessageHandler: the message %s has no ID and cannot be handled",
                                 descriptor.name));
        return;
    }
    (*g_PendingHandlers)[size_t(classID)].SetHandler(descriptor.messageID, handler, kind);
}

void AddGeneralMessageHandler(ClassIDType classID, MessageHandler handler, GeneralMessageCheck check)
{
    if (!EnsurePendingRecord(classID, "AddGeneralMessageHandler"))
        return;
    ClassMessageHandlers& record = (*g_PendingHandlers)[size_t(classID)];
    // Handler and check are replaced together, so the last registration for a class wins. With a
    // null check, WillHandle accepts each script-visible message that reaches the general handler.
    record.generalHandler = handler;
    record.generalCheck = check;
}

void FinishMessageHandlerRegistration()
{
    if (g_Table == nullptr || g_PendingHandlers == nullptr)
    {
        ErrorString("FinishMessageHandlerRegistration: the message table was not created or is already complete");
        return;
    }
    ClassMessageHandlersArray& records = *g_PendingHandlers;
    dynamic_array<ClassIDType> registered(kMemDynamicArray);
    Object::FindDerivedClassIDs(Object::kClassID, registered, false);
    // The last listed ID sets the number of classes in the matrix: a list ending in 20 leaves 21
    // records, and higher class IDs fail the range test in HasBit.
    records.resize(registered.empty() ? 0 : size_t(registered.back()) + 1);

    // Nearest base first: a class keeps its own handlers and takes the rest from its ancestors.
    for (ClassIDType classID : registered)
    {
        ClassIDType base = Object::GetSuperClassID(classID);
        // The walk ends at base 0; the depth limit ends it even if the chain of base classes never
        // got there.
        for (int32_t depth = 0; base != 0 && depth < kClassIDSlotCount; ++depth)
        {
            // InheritFrom fills only empty slots. If parent and grandparent both handle message 4,
            // the parent's handler is taken first and the grandparent's is then ignored. For the
            // same reason the order in which classes are visited does not change the result.
            if (base > 0 && size_t(base) < records.size())
                records[size_t(classID)].InheritFrom(records[size_t(base)]);
            base = Object::GetSuperClassID(base);
        }
    }

    // Must come before DestroyPendingHandlers: `records` refers to the pending array, and the
    // table takes its own copy here.
    g_Table->BuildSupportTable(records);
    DestroyPendingHandlers();
}

bool IsMessageHandlerRegistrationOpen()
{
    return g_PendingHandlers != nullptr;
}

void DestroyMessageHandlerTable()
{
    DestroyPendingHandlers();
    if (g_Table != nullptr)
    {
        QuarnDelete(g_Table, kMemPermanent);
        g_Table = nullptr;
    }
}

void SendNativeMessageToObject(Object* object, const MessageDescriptor& descriptor, MessageArgument* argument)
{
    MessageHandlerTable* table = g_Table;
    if (object == nullptr || table == nullptr)
        return;
    const ClassIDType classID = object->GetDynamicClassID();
    // HasBit is also false for ID -1 and for class IDs beyond the matrix, so such a send ends here
    // without a log entry.
    if (table->HasBit(classID, descriptor.messageID))
        table->HandleMessage(object, classID, descriptor.messageID, argument);
}

void SetClassHandlesMessage(ClassIDType classID, const MessageDescriptor& descriptor, bool handles)
{
    // Affects this one class: a derived class has its own bits, and inheritance is not evaluated
    // again after registration.
    if (MessageHandlerTable* table = g_Table)
        table->SetBit(classID, descriptor.messageID, handles);
}

bool ComponentWillHandleMessage(Object* component, ClassIDType classID, const MessageDescriptor& descriptor)
{
    MessageHandlerTable* table = g_Table;
    // The bit is tested first because SetClassHandlesMessage may have cleared it while the
    // handlers themselves would still accept the message.
    if (table == nullptr || !table->HasBit(classID, descriptor.messageID))
        return false;
    return table->WillHandle(component, classID, descriptor.messageID);
}
