// The native bodies of the message receiver of the bindings' test image: a ping counts, notes its game
// object's name and then does what MessageReceiverNatives.h holds for that name; a take keeps the value.
#include "Runtime/Scripting/Bindings/Tests/MessageReceiverNatives.h"

#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Scripting/Bindings/Tests/BindingsFixture.h"

namespace BindingTests
{
namespace MessageReceivers
{
std::map<std::string, Action> gActions;
std::vector<std::string> gCalls;
GameObject* gVictim = nullptr;

namespace
{
MonoBehaviour* NativeOf(Receiver* receiver)
{
    return static_cast<MonoBehaviour*>(receiver->cachedPtr);
}
} // namespace
} // namespace MessageReceivers

void Receiver::Ping()
{
    ++pings;
    GameObject& go = MessageReceivers::NativeOf(this)->GetGameObject();
    MessageReceivers::gCalls.emplace_back(go.GetName());
    switch (MessageReceivers::gActions[go.GetName()])
    {
    case MessageReceivers::Action::kDestroyOwnGameObject:
        DestroyObjectWithChecks(&go, false);
        break;
    case MessageReceivers::Action::kAddChild:
    {
        GameObject* child = BindingsFixture::NewGameObject("added", &go);
        BindingsFixture::AddScript(child, GetBindingsTestsClasses().Receiver);
        MessageReceivers::gActions[go.GetName()] = MessageReceivers::Action::kNothing;
        break;
    }
    case MessageReceivers::Action::kDestroySibling:
        if (MessageReceivers::gVictim != nullptr)
            DestroyObjectWithChecks(MessageReceivers::gVictim, false);
        MessageReceivers::gVictim = nullptr;
        break;
    default:
        break;
    }
}

void Receiver::Take(tollan::Object* value)
{
    lastValue = value;
}
} // namespace BindingTests
