// Native messages: ID assignment, duplicate definitions, handler kinds, inheritance, the general handler,
// delivery to the components of a game object, and registration outside its window.

#include <cstring>
#include <string>

#include "Runtime/Objects/Messages/MessageDescriptorList.h"
#include "Runtime/Objects/Tests/NativeMessageTestFixture.h"

using namespace MessageTests;

namespace
{
// Adds nothing to the fixture. TEST_F derives each test from this class, which gives the tests
// their own suite name and access to protected helpers such as NewGameObjectWith.
class NativeMessageTest : public MessageFixture
{
};

/// Tags of the recorded calls, in call order.
std::vector<int> CalledTags()
{
    // Keeps only the tags, so one vector comparison checks both the order and the number of calls.
    // Calls() grows until it is cleared, so a test that sends more than once clears it in between.
    std::vector<int> tags;
    for (const HandlerCall& call : Calls())
        tags.push_back(call.tag);
    return tags;
}

// Extra definitions that meet the native ones in the descriptor list.
const char kOtherNetworkPlayerText[] = "NetworkPlayer";
// The initializers are, in order, name, parameter class name, message ID, parameter kind and
// options. The records are not const because creating the table writes the assigned ID back into
// messageID.
MessageDescriptor gSameAgain = {"OnLayersChanged", nullptr, -1, 0, 0};
MessageDescriptor gOtherKind = {"OnLayersChanged", nullptr, -1, 5, 0};
// The array holds the same text as kMessageClassNetworkPlayer at a different address. Class names
// are expected to be compared by pointer, so this counts as a conflict.
MessageDescriptor gOtherClassNamePointer = {"OnServerInitialized", kOtherNetworkPlayerText, -1, 100000, 1};
MessageDescriptor gOtherOptions = {"OnApplicationQuit", nullptr, -1, 0, 5};
MessageDescriptor gNewName = {"OnAaaTestMessage", nullptr, -1, 0, 1};
// With options 2 the record is listed but must stay at -1. Its name would otherwise rank last,
// after OnWillRenderObject.
MessageDescriptor gHidden = {"OnZzzHiddenMessage", nullptr, -1, 0, 2};

// GeneralCheck is registered by its address and has no state of its own, so a test steers its
// answer through this variable.
bool gGeneralCheckAnswer = false;
bool GeneralCheck(Object*, int32_t)
{
    return gGeneralCheckAnswer;
}
} // namespace

TEST_F(NativeMessageTest, MessageIDsAreTheByteWiseRanksOfTheNames)
{
    ASSERT_EQ(GetMessageDescriptorCount(), 71);
    // The list is not in ID order: its first record is OnTriggerEnter, while ID 0 goes to
    // kForceRecreateCollider. IDs come from sorting the names when the table is created, hence the
    // -1 before that.
    EXPECT_STREQ(GetFirstMessageDescriptorNode()->descriptor->name, "OnTriggerEnter");
    EXPECT_EQ(kForceRecreateCollider.messageID, -1);

    CreateMessageHandlerTable();
    const MessageHandlerTable* table = GetMessageHandlerTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetMessageCount(), 70);

    struct Case
    {
        const MessageDescriptor* descriptor;
        int32_t id;
    };
    // The ranks follow the bytes: 'F' sorts before 'O', so ForceRecreateCollider precedes the On
    // names, and OnAnimatorMove precedes OnAnimatorMoveBuiltin because a prefix sorts first.
    // kOnDestroyedComponent stays at -1, which is why 71 records give 70 IDs.
    const Case cases[] = {{&kForceRecreateCollider, 0}, {&kOnAnimatorIK, 1},       {&kOnAnimatorMove, 2},
                          {&kOnAnimatorMoveBuiltin, 3}, {&kOnWillRenderObject, 69}, {&kOnUpdateCollider2D, 68},
                          {&kOnDestroyedComponent, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.descriptor->messageID, c.id) << c.descriptor->name;

    // Dense IDs, names strictly ascending byte by byte.
    for (int32_t id = 0; id < table->GetMessageCount(); ++id)
    {
        const MessageDescriptor* copy = table->GetDescriptor(id);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->messageID, id);
        EXPECT_STREQ(table->GetMessageName(id), copy->name);
        if (id > 0)
        {
            // Strictly less, not less or equal: this proves the sorting and also that no name
            // holds two IDs.
            EXPECT_LT(std::strcmp(table->GetMessageName(id - 1), copy->name), 0) << copy->name;
        }
    }

    // Every static record of the list agrees with its copy in the table.
    int listed = 0;
    for (const MessageDescriptorNode* node = GetFirstMessageDescriptorNode(); node != nullptr; node = node->next)
    {
        ++listed;
        const MessageDescriptor& record = *node->descriptor;
        // Records left out of the table must be skipped before the lookup. Looking up their ID of
        // -1 would give null and add to the logged errors that are counted at the end.
        if ((record.options & kMessageNotInTable) != 0)
        {
            EXPECT_EQ(record.messageID, -1) << record.name;
            continue;
        }
        const MessageDescriptor* copy = table->GetDescriptor(record.messageID);
        ASSERT_NE(copy, nullptr) << record.name;
        EXPECT_STREQ(copy->name, record.name);
        EXPECT_EQ(copy->parameterKind, record.parameterKind) << record.name;
        // Compares the pointers, not the text, so it also works for records whose class name is
        // null.
        EXPECT_EQ(copy->parameterClassName, record.parameterClassName) << record.name;
        EXPECT_EQ(copy->options, record.options) << record.name;
    }
    EXPECT_EQ(listed, 71);
    EXPECT_EQ(table->GetParameterKind(kOnTransformChanged.messageID), 100000);
    EXPECT_STREQ(table->GetDescriptor(kOnFailedToConnect.messageID)->parameterClassName, "NetworkConnectionError");

    // Unknown IDs answer null or 0 with a logged error.
    EXPECT_EQ(table->GetDescriptor(70), nullptr);
    EXPECT_EQ(table->GetMessageName(-1), nullptr);
    EXPECT_EQ(table->GetParameterKind(1000), 0);
    // One error for each of the three lookups: 70 is the first ID past the valid range 0 to 69, -1
    // lies below it and 1000 far above.
    EXPECT_EQ(ObjectTests::CountCaptured("No native message has the ID"), 3);
}

TEST_F(NativeMessageTest, DuplicateDefinitionsKeepTheFirstAndLogEachDifference)
{
    // The extra records have to be in the list before the table is created, because creation is
    // the step that ranks the names and reports conflicts.
    for (MessageDescriptor* extra :
         {&gSameAgain, &gOtherKind, &gOtherClassNamePointer, &gOtherOptions, &gNewName, &gHidden})
        ASSERT_TRUE(AddMessageDescriptor(extra));
    CreateMessageHandlerTable();
    const MessageHandlerTable* table = GetMessageHandlerTable();

    // The new name takes its rank among the others; the hidden one has none.
    EXPECT_EQ(table->GetMessageCount(), 71);
    // OnAaaTestMessage sorts after ForceRecreateCollider and before OnAnimatorIK, which moves from
    // 1 to 2. The six extra records raise the count by one only, from 70 to 71, since the
    // duplicates and the hidden record get no ID of their own.
    EXPECT_EQ(gNewName.messageID, 1);
    EXPECT_EQ(kOnAnimatorIK.messageID, 2);
    EXPECT_EQ(gHidden.messageID, -1);

    // A duplicate shares the first definition's ID and the table keeps the first definition.
    EXPECT_EQ(gOtherKind.messageID, kOnLayersChanged.messageID);
    EXPECT_EQ(table->GetParameterKind(kOnLayersChanged.messageID), 0);
    EXPECT_EQ(table->GetDescriptor(kOnServerInitialized.messageID)->parameterClassName, kMessageClassNetworkPlayer);
    // The options are not merged: combining the first definition's 1 with the duplicate's 5 would
    // give 5.
    EXPECT_EQ(table->GetDescriptor(kOnApplicationQuit.messageID)->options, 1);

    // The different kind and the different class-name pointer (same text) each log; the identical copy does not.
    EXPECT_EQ(ObjectTests::CountCaptured("There are conflicting definitions of the message: OnLayersChanged. The "
                                         "parameter of one message has to be the same across all definitions of "
                                         "that message."),
              1);
    EXPECT_EQ(ObjectTests::CountCaptured("There are conflicting definitions of the message: OnServerInitialized."), 1);
    EXPECT_EQ(ObjectTests::CountCaptured("There are conflicting options of the message: OnApplicationQuit"), 1);
    // The total of kind, class name and options conflicts. A fourth match would mean that the
    // identical copy, the new name or the hidden record was reported too.
    EXPECT_EQ(ObjectTests::CountCaptured("conflicting"), 3);
}

TEST_F(NativeMessageTest, HandlerKindMustBeZeroOrTheMessageKind)
{
    CreateMessageHandlerTable();
    struct Case
    {
        ClassIDType classID;
        int32_t kind;
        bool receives;
    };
    // The message's kind is 100000. A handler of kind 0 fits any message, 100000 matches exactly,
    // and 2 is refused, so class 23 gets no bit.
    const Case cases[] = {{20, 0, true}, {222, 100000, true}, {23, 2, false}};
    AddComponentMessageHandler(20, kOnTransformChanged, &RecordingHandler<20>, 0);
    AddComponentMessageHandler(222, kOnTransformChanged, &RecordingHandler<222>, 100000);
    AddComponentMessageHandler(23, kOnTransformChanged, &RecordingHandler<23>, 2);
    FinishMessageHandlerRegistration();

    EXPECT_EQ(ObjectTests::CountCaptured("The message: OnTransformChanged in the class with classID: 23 uses a "
                                         "parameter type that is different from the message's parameter type: 2 != "
                                         "100000."),
              1);
    const MessageHandlerTable* table = GetMessageHandlerTable();
    for (const Case& c : cases)
        EXPECT_EQ(table->HasBit(c.classID, kOnTransformChanged.messageID), c.receives) << c.classID;

    // The refused class comes first in the list, so the test also shows that delivery passes over
    // a component without a handler and goes on to the next.
    Quarn::GameObject* gameObject = NewGameObjectWith({23, 20, 222});
    MessageArgument argument = MessageArgument::FromInt(7);
    gameObject->SendNativeMessage(kOnTransformChanged, argument);
    ASSERT_EQ(CalledTags(), (std::vector<int>{20, 222}));
    for (const HandlerCall& call : Calls())
    {
        // Handlers get the address of the sender's own argument, not a copy, so a change made by
        // one handler is visible to the next one and to the sender.
        EXPECT_EQ(call.argument, &argument);
        EXPECT_EQ(call.argument->GetInt(), 7);
        EXPECT_EQ(call.messageID, kOnTransformChanged.messageID);
    }
    EXPECT_EQ(Calls()[0].receiver, &gameObject->GetComponentAtIndex(1));
    EXPECT_EQ(Calls()[1].receiver, &gameObject->GetComponentAtIndex(2));
}

TEST_F(NativeMessageTest, ClassesInheritTheNearestHandlerOfTheirBases)
{
    CreateMessageHandlerTable();
    AddComponentMessageHandler(53, kOnLayersChanged, &RecordingHandler<53>, 0);
    // Classes 53 and 8 both handle kOnDidAddComponent, and 53 derives from 8. Class 68 must
    // therefore get tag 530 from its nearer base, while 114, directly below 8, gets tag 8. Tags
    // such as 530 and 80 tell apart several handlers of one class.
    AddComponentMessageHandler(53, kOnDidAddComponent, &RecordingHandler<530>, 2);
    AddComponentMessageHandler(8, kOnDidAddComponent, &RecordingHandler<8>, 0);
    AddComponentMessageHandler(8, kOnCanvasGroupChanged, &RecordingHandler<80>, 0);
    AddComponentMessageHandler(68, kOnUpdateCollider2D, &RecordingHandler<68>, 100010);
    FinishMessageHandlerRegistration();

    struct Case
    {
        ClassIDType classID;
        const MessageDescriptor* message;
        int tag; // 0: not handled
    };
    // Handlers pass only from base to derived class: the kOnUpdateCollider2D handler of 68 reaches
    // neither its sibling 60 nor its base 53, and nothing registered for 8 reaches 2 or 4.
    const Case cases[] = {
        {68, &kOnLayersChanged, 53},      {68, &kOnUpdateCollider2D, 68}, {68, &kOnDidAddComponent, 530},
        {68, &kOnCanvasGroupChanged, 80}, {60, &kOnLayersChanged, 53},    {60, &kOnUpdateCollider2D, 0},
        {53, &kOnUpdateCollider2D, 0},    {53, &kOnDidAddComponent, 530}, {114, &kOnDidAddComponent, 8},
        {20, &kOnLayersChanged, 0},       {2, &kOnDidAddComponent, 0},    {4, &kOnCanvasGroupChanged, 0},
    };
    const MessageHandlerTable* table = GetMessageHandlerTable();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.classID) + " " + c.message->name);
        EXPECT_EQ(table->HasBit(c.classID, c.message->messageID), c.tag != 0);
        // An abstract class such as 53, registered with ProduceNothing, has no instance to send
        // to, so only its table bit is checked.
        if (Object::FindClassInfo(c.classID)->isAbstract)
            continue;
        Calls().clear();
        Object* object = Object::Produce(c.classID, 0, kMemBaseObject, kCreateObjectDefault);
        MessageArgument argument;
        // Sends straight to the component, which belongs to no game object here.
        SendNativeMessageToObject(object, *c.message, &argument);
        EXPECT_EQ(CalledTags(), c.tag != 0 ? std::vector<int>{c.tag} : std::vector<int>{});
    }
}

TEST_F(NativeMessageTest, GameObjectDeliversInListOrderAndRereadsTheList)
{
    CreateMessageHandlerTable();
    // The mesh renderer's handler removes the entry after it and appends a canvas renderer.
    static Quarn::GameObject* target = nullptr;
    // The lambda captures nothing, so it converts to a plain function pointer. It can still use
    // target because that variable is static.
    auto reshape = [](Object* receiver, int32_t messageID, MessageArgument* argument) {
        RecordingHandler<23>(receiver, messageID, argument);
        // The receiver's index is looked up on every call because the list changes between sends.
        // An entry must follow the mesh renderer, or index + 1 would lie past the end.
        const int32_t index = target->GetComponentIndex(static_cast<Quarn::Component*>(receiver));
        target->RemoveComponentAtIndex(index + 1);
        target->AddComponentInternal(NewComponent(222));
    };
    AddComponentMessageHandler(20, kOnLayersChanged, &RecordingHandler<20>, 0);
    AddComponentMessageHandler(23, kOnLayersChanged, reshape, 0);
    AddComponentMessageHandler(222, kOnLayersChanged, &RecordingHandler<222>, 0);
    FinishMessageHandlerRegistration();

    // Target must be set before the send, as the handler reads it. The list goes from {20, 4, 23,
    // 20, 222} to {20, 4, 23, 222, 222}: the entry at index 3 is removed, the old canvas renderer
    // moves up into its place and the new one lands at index 4.
    target = NewGameObjectWith({20, 4, 23, 20, 222});
    // Removal takes the component off the list without destroying it, so this pointer stays usable
    // for the checks after the send.
    Quarn::Component* removed = &target->GetComponentAtIndex(3);
    MessageArgument argument;
    target->SendNativeMessage(kOnLayersChanged, argument);

    // Camera, mesh renderer, the original canvas renderer, the appended one; the removed camera is skipped.
    EXPECT_EQ(CalledTags(), (std::vector<int>{20, 23, 222, 222}));
    for (const HandlerCall& call : Calls())
        EXPECT_NE(call.receiver, removed);
    EXPECT_EQ(Calls()[3].receiver, &target->GetComponentAtIndex(4));
    EXPECT_EQ(removed->GetGameObjectPtr(), nullptr);

    // A component sends to its whole game object; a detached one reaches nobody.
    Calls().clear();
    // The sender at index 1 is the Transform, which has no handler itself. The reshaping handler
    // runs again, dropping the canvas renderer at index 3 and appending another, so the tags come
    // out the same.
    target->GetComponentAtIndex(1).SendNativeMessage(kOnLayersChanged, argument);
    EXPECT_EQ(CalledTags(), (std::vector<int>{20, 23, 222, 222}));
    Calls().clear();
    removed->SendNativeMessage(kOnLayersChanged, argument);
    EXPECT_TRUE(Calls().empty());

    EXPECT_TRUE(target->WillHandleMessage(kOnLayersChanged));
    EXPECT_FALSE(target->WillHandleMessage(kOnTransformChanged));
}

TEST_F(NativeMessageTest, GeneralHandlerTakesScriptVisibleMessagesWithoutSpecificHandler)
{
    CreateMessageHandlerTable();
    AddGeneralMessageHandler(114, &RecordingHandler<114>, &GeneralCheck);
    AddComponentMessageHandler(114, kOnBecameVisible, &RecordingHandler<1140>, 0);
    // Behaviour's general handler reaches Camera, whose own check stays unset.
    AddGeneralMessageHandler(8, &RecordingHandler<8>, &GeneralCheck);
    FinishMessageHandlerRegistration();

    struct Case
    {
        ClassIDType classID;
        const MessageDescriptor* message;
        int tag; // 0: not handled
        bool willHandleWhenCheckSaysNo;
    };
    // The first row also shows that a class's own general handler wins over an inherited one: 114
    // derives from 8, whose handler would have left tag 8.
    const Case cases[] = {
        {114, &kOnApplicationQuit, 114, false}, // options 1
        {114, &kOnWillRenderObject, 114, false}, // options 5
        {114, &kOnLayersChanged, 0, false},     // options 0: never through the general handler
        {114, &kOnBecameVisible, 1140, true},   // the specific handler wins and needs no check
        {20, &kOnApplicationQuit, 8, true},     // inherited general handler without check
        {20, &kOnTransformChanged, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.classID) + " " + c.message->name);
        Quarn::GameObject* gameObject = NewGameObjectWith({c.classID});
        Calls().clear();
        MessageArgument argument;
        // GeneralCheck answers false at this point in every round, yet the general handler of 114
        // is still called. The check affects only the WillHandle queries, not delivery.
        gameObject->SendNativeMessage(*c.message, argument);
        EXPECT_EQ(CalledTags(), c.tag != 0 ? std::vector<int>{c.tag} : std::vector<int>{});

        gGeneralCheckAnswer = true;
        EXPECT_EQ(gameObject->WillHandleMessage(*c.message), c.tag != 0);
        gGeneralCheckAnswer = false;
        EXPECT_EQ(gameObject->WillHandleMessage(*c.message), c.willHandleWhenCheckSaysNo);
        // Asks the table directly with the component and its class ID; the answer must agree with
        // the one given through the game object.
        EXPECT_EQ(GetMessageHandlerTable()->WillHandle(&gameObject->GetComponentAtIndex(0), c.classID,
                                                       c.message->messageID),
                  c.willHandleWhenCheckSaysNo);
    }
}

TEST_F(NativeMessageTest, RegistrationOutsideItsWindowIsRefusedAndEarlySendsReachNobody)
{
    // Before the table exists.
    AddComponentMessageHandler(20, kOnLayersChanged, &RecordingHandler<1>, 0);
    // Captured messages add up over the test, so the same text is expected once here and twice
    // after the late registration below.
    EXPECT_EQ(ObjectTests::CountCaptured("AddComponentMessageHandler: message handlers can only be registered"), 1);

    CreateMessageHandlerTable();
    // A message without ID and ClassIDs no class can have.
    AddComponentMessageHandler(20, kOnDestroyedComponent, &RecordingHandler<2>, 0);
    EXPECT_EQ(ObjectTests::CountCaptured("the message OnDestroyedComponent has no ID"), 1);
    AddComponentMessageHandler(-1, kOnLayersChanged, &RecordingHandler<3>, 0);
    AddGeneralMessageHandler(1000000, &RecordingHandler<3>, nullptr);
    EXPECT_EQ(ObjectTests::CountCaptured("invalid classID"), 2);

    AddComponentMessageHandler(20, kOnLayersChanged, &RecordingHandler<20>, 0);
    Quarn::GameObject* gameObject = NewGameObjectWith({20});
    MessageArgument argument;
    gameObject->SendNativeMessage(kOnLayersChanged, argument);
    // Both ways of sending, through the game object and straight to the component, must stay
    // silent until registration is finished.
    SendNativeMessageToObject(&gameObject->GetComponentAtIndex(0), kOnLayersChanged, &argument);
    EXPECT_TRUE(Calls().empty());

    FinishMessageHandlerRegistration();
    gameObject->SendNativeMessage(kOnLayersChanged, argument);
    // Only tag 20 appears. The registration refused before the table existed used tag 1 for the
    // same class and message, so it was dropped rather than kept for later.
    EXPECT_EQ(CalledTags(), (std::vector<int>{20}));

    // After the end of registration nothing more is taken, and finishing twice changes nothing.
    AddComponentMessageHandler(23, kOnLayersChanged, &RecordingHandler<23>, 0);
    EXPECT_EQ(ObjectTests::CountCaptured("AddComponentMessageHandler: message handlers can only be registered"), 2);
    FinishMessageHandlerRegistration();
    // The second finish logs an error but leaves the table in place, as the two bit checks below
    // confirm.
    EXPECT_EQ(ObjectTests::CountCaptured("FinishMessageHandlerRegistration: the message table was not created"), 1);
    EXPECT_TRUE(GetMessageHandlerTable()->HasBit(20, kOnLayersChanged.messageID));
    EXPECT_FALSE(GetMessageHandlerTable()->HasBit(23, kOnLayersChanged.messageID));

    // The table is gone after the class clean-up; sends then reach nobody.
    DestroyMessageHandlerTable();
    // Drops the tag 20 left by the earlier send, which would otherwise hide whether the next one
    // reached anybody.
    Calls().clear();
    gameObject->SendNativeMessage(kOnLayersChanged, argument);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(NativeMessageTest, DescriptorListIsEmptiedAndRefilledWithFreshIDs)
{
    CreateMessageHandlerTable();
    ASSERT_EQ(kOnLayersChanged.messageID, 45);

    UnregisterMessageDescriptors();
    EXPECT_EQ(GetMessageDescriptorCount(), 0);
    EXPECT_EQ(GetFirstMessageDescriptorNode(), nullptr);
    // A second call on the already empty list must do no harm.
    UnregisterMessageDescriptors();

    // Refilled, every record starts again without ID until a table assigns them.
    RegisterMessageDescriptors();
    EXPECT_EQ(GetMessageDescriptorCount(), 71);
    EXPECT_EQ(kOnLayersChanged.messageID, -1);
    // A null record is refused and must leave no node behind: the table created next still has 70
    // messages.
    EXPECT_FALSE(AddMessageDescriptor(nullptr));
    CreateMessageHandlerTable();
    // The names are the same as before, so the rank is again 45.
    EXPECT_EQ(kOnLayersChanged.messageID, 45);
    EXPECT_EQ(GetMessageHandlerTable()->GetMessageCount(), 70);
}
