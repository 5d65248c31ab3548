// Plug-in messages delivered to scripts: the argument arrives as a managed value (boxed numbers, a string
// with every byte of the text, object arrays nested at most ten levels, nothing for an unknown kind), only
// enabled script components of an active game object with the method receive it, and a target without one
// is reported.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"
#include "Runtime/ShellGlue/PluginMessageArguments.h"
#include "Runtime/ShellGlue/Tests/PluginTestsClasses.h"

namespace PluginTests
{
namespace
{
using Quarn::GameObject;

// SendMessage lines in the order they were printed. It outlives a single test, so SetUp clears it.
std::vector<std::string> gPrinted;
// Print hook that keeps plain lines starting with "SendMessage" and answers 0 for them; other
// lines get 1 and are not recorded. Finding the prefix at position 0 with rfind is a starts-with
// test.
int CapturePrinted(int level, const char* format, va_list args)
{
    char buffer[512];
    // A line longer than 511 characters is cut here, so an expected text must fit the buffer.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    if (level != kConsolePlain || std::string(buffer).rfind("SendMessage", 0) != 0)
        return 1;
    gPrinted.emplace_back(buffer);
    return 0;
}

// Brings up enough of the scripting runtime to send a queued plug-in message to a real script
// instance. The order in SetUp matters: message handlers are registered before the manager is
// made, and the assemblies are loaded before classes are looked up in them.
class PluginScripts : public ScriptingTests::ScriptingFixture
{
protected:
    void SetUp() override
    {
        ScriptingFixture::SetUp();
        // The game objects' active lists, which the messages' target search walks.
        Object::CallClassInitializeCallbacks();
        GetPluginTestsClasses();
        CreateMessageHandlerTable();
        FinishMessageHandlerRegistration();
        manager = static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(manager, nullptr);
        // A reference to the manager's own list: LoadAssemblies takes no arguments and works from
        // these names, so they must be added first.
        MonoManager::AssemblyNameList& names = manager->GetAssemblyNames();
        names.emplace_back("QuarnEngine.dll");
        names.emplace_back("TestScripts.dll");
        names.emplace_back("PluginTests.dll");
        manager->LoadAssemblies();
        LookUpCoreScriptingClasses(manager->GetCoreScriptingClasses());
        manager->MapNativeClassesToScriptingClasses();
        // Connects the queue's delivery to the scripts. The sender is process-wide, so TearDown
        // takes it out again.
        SetPluginMessageSender(&SendPluginMessageToScripts);
        gPrinted.clear();
        // Installed last, so that nothing printed during the set-up gets into gPrinted.
        SetConsolePrintHook(&CapturePrinted);
    }
    void TearDown() override
    {
        SetConsolePrintHook(nullptr);
        SetPluginMessageSender(nullptr);
        // The manager is still null when SetUp stopped at its assertion, because TearDown runs
        // even then.
        if (manager != nullptr)
            Object::DeleteObject(manager);
        ScriptingFixture::TearDown();
    }

    // Makes a named, active game object that already has one component. That component takes index
    // 0, so the first script added afterwards is at index 1.
    static GameObject* NewGameObject(const char* name)
    {
        auto* go = static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->Reset();
        go->SetName(name);
        std::string error;
        EXPECT_NE(AddComponent(go, 4, nullptr, &error), nullptr) << error;
        // Without this the object would not be found by name: the target search walks active
        // objects only.
        go->Activate();
        return go;
    }
    // Adds the script whose managed class T names and returns its instance seen as a T. The cast
    // is unchecked, so T's layout must match the managed object's. A failed add is recorded and
    // gives null, which callers must test before use.
    template <class T> static T* AddScript(GameObject* go)
    {
        std::string error;
        auto* added = dynamic_cast<::MonoBehaviour*>(AddComponent(go, ::MonoBehaviour::kClassID, T::ManagedClass(), &error));
        EXPECT_NE(added, nullptr) << error;
        return added != nullptr ? reinterpret_cast<T*>(added->GetInstance()) : nullptr;
    }
    // Pushes one message and delivers it before returning, so callers can check the receiver on
    // the next line. The queue must end up empty even when no script took the message.
    static void Deliver(const char* object, const char* method, PluginMessageArgument argument)
    {
        PluginMessageQueue& queue = GetPluginMessageQueue();
        queue.Push(PluginMessage{object, method, std::move(argument)});
        DeliverPluginMessages(queue);
        EXPECT_TRUE(queue.entries.empty());
    }

    MonoManager* manager = nullptr;
};

// An argument with only its kind set. The tests use 2 for an integer, 3 for a float, 4 for text, 5
// for an array and 9 as an unknown kind; the payload field is left to the caller.
PluginMessageArgument Value(int32_t kind)
{
    PluginMessageArgument argument;
    argument.kind = kind;
    return argument;
}

TEST_F(PluginScripts, ArgumentsArriveAsManagedValues)
{
    GameObject* go = NewGameObject("Hero");
    PluginReceiver* receiver = AddScript<PluginReceiver>(go);
    ASSERT_NE(receiver, nullptr);
    const tollan::CoreClasses& core = tollan::GetCoreClasses();

    PluginMessageArgument number = Value(2);
    number.intValue = -7;
    Deliver("Hero", "OnPlugin", number);
    ASSERT_NE(receiver->last, nullptr);
    EXPECT_EQ(tollan::GetObjectClass(receiver->last), core.int32);
    EXPECT_EQ(*static_cast<int32_t*>(tollan::Unbox(receiver->last)), -7);

    PluginMessageArgument real = Value(3);
    real.floatValue = 2.5f;
    // A leading slash names the same object: "/Hero" reaches the receiver that "Hero" does.
    Deliver("/Hero", "OnPlugin", real);
    ASSERT_NE(receiver->last, nullptr);
    EXPECT_EQ(tollan::GetObjectClass(receiver->last), core.single);
    EXPECT_EQ(*static_cast<float*>(tollan::Unbox(receiver->last)), 2.5f);

    PluginMessageArgument text = Value(4);
    // The length is given because a plain literal would end at the zero byte and leave just "a".
    text.text = std::string("a\0b", 3);
    Deliver("Hero", "OnPlugin", text);
    EXPECT_EQ(tollan::StringToUTF8(static_cast<tollan::String*>(static_cast<void*>(receiver->last))), text.text);
    Deliver("Hero", "OnPlugin", Value(4));
    EXPECT_EQ(tollan::StringToUTF8(static_cast<tollan::String*>(static_cast<void*>(receiver->last))), "")
        << "no text is an empty string";

    // Eleven arrays, one inside the other, around a number: the eleventh level arrives as null.
    PluginMessageArgument nested = number;
    // Each pass wraps the value so far in a new one-element array, so the number ends up innermost
    // and the last array made is the outermost.
    for (int level = 0; level < 11; ++level)
    {
        PluginMessageArgument outer = Value(5);
        outer.elements.push_back(std::move(nested));
        nested = std::move(outer);
    }
    Deliver("Hero", "OnPlugin", nested);
    tollan::Object* at = receiver->last;
    // Step n checks the nth array and moves to its single element. After ten steps "at" is what
    // the tenth array holds: its length is still 1, so the array that is too deep leaves a null
    // element, not a shorter array.
    for (int level = 1; level <= 10; ++level)
    {
        ASSERT_NE(at, nullptr) << level;
        auto* array = static_cast<tollan::Array*>(at);
        ASSERT_EQ(tollan::GetArrayLength(array), 1u) << level;
        at = static_cast<tollan::Object**>(tollan::GetArrayData(array))[0];
    }
    EXPECT_EQ(at, nullptr) << "the array at the eleventh level";

    // One call each for the integer, the float, the two texts and the nested arrays.
    EXPECT_EQ(receiver->calls, 5);
    EXPECT_TRUE(gPrinted.empty());
    // An unknown kind is no value: a method that needs one is not called.
    Deliver("Hero", "OnPlugin", Value(9));
    // The count stays at five, and the refusal goes to the log, where CountLogged finds it once.
    EXPECT_EQ(receiver->calls, 5);
    EXPECT_EQ(ScriptingTests::CountLogged("Calling function OnPlugin with no parameters but the function requires 1."), 1);
}

TEST_F(PluginScripts, OnlyEnabledScriptsOfActiveObjectsWithTheMethodReceive)
{
    GameObject* go = NewGameObject("Hero");
    AddScript<Bystander>(go);
    PluginReceiver* first = AddScript<PluginReceiver>(go);
    PluginReceiver* disabled = AddScript<PluginReceiver>(go);
    PluginReceiver* second = AddScript<PluginReceiver>(go);
    ASSERT_TRUE(first != nullptr && disabled != nullptr && second != nullptr);
    // Index 3 is the script called disabled: the object's first component is 0, Bystander 1, first
    // 2, disabled 3 and second 4. Adding a component earlier would shift this.
    static_cast<::MonoBehaviour&>(go->GetComponentAtIndex(3)).SetEnabled(false);
    GameObject* sleeper = NewGameObject("Sleeper");
    PluginReceiver* asleep = AddScript<PluginReceiver>(sleeper);
    // Done after the script was added, so the object has a matching receiver and is passed over
    // only because it is inactive.
    sleeper->Deactivate(3);

    // The first delivery prints nothing, as two scripts take it. The next two fail in different
    // ways, and their order here is the order expected in gPrinted.
    Deliver("Hero", "OnPlugin", Value(4));
    Deliver("Hero", "NoSuchMethod", Value(4));
    Deliver("Sleeper", "OnPlugin", Value(4));
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(disabled->calls, 0);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(asleep->calls, 0);
    // The search walks active game objects only.
    EXPECT_EQ(gPrinted, (std::vector<std::string>{"SendMessage: object Hero does not have receiver for function NoSuchMethod!\n",
                                                  "SendMessage: object Sleeper not found!\n"}));
}
} // namespace
} // namespace PluginTests
