// The UI event dispatcher: the seventeen receiver calls, made once, and the untyped workers behind the
// typed operations of EventDispatch.h. Receiver and component lists come from the pooled lists, and every
// nesting level of SendUpChain walks a reused chain of its own, so a receiver that sends events itself
// never changes what an outer send walks.
#include "ScriptingAPI/UI/Events/EventDispatch.h"

#include <string>

#include "Platform/Tollan/Dispatch.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/UI/Core/PooledLists.h"

namespace QuarnEngine
{
namespace
{
using ComponentList = tollan::List<Component*>;
using ScratchList = tollan::List<DispatchScratch*>;

/// The scratch record of the next nesting level of a walk, taken until the guard ends.
class ScratchLevel
{
public:
    // Takes the record at the current depth and adds one only when this depth is reached for the
    // first time. The first walk uses record 0 and raises the depth to 1; a send made by one of
    // its receivers then uses record 1. The list therefore grows to the deepest nesting seen and
    // is reused afterwards.
    ScratchLevel(tollan::Ref<ScratchList> levels, int32_t& depth) : m_Depth(depth)
    {
        if (depth == levels->GetCount())
            levels->Add(New<DispatchScratch>().Get());
        m_Scratch = levels->GetItem(depth);
        ++m_Depth;
    }
    // Lowering the depth in the destructor gives the level back even when an exception leaves the
    // walk. Guards must end in reverse order of creation, which holds as long as they are local
    // variables.
    ~ScratchLevel() { --m_Depth; }
    // A copy would lower the depth twice for a single increase.
    ScratchLevel(const ScratchLevel&) = delete;
    ScratchLevel& operator=(const ScratchLevel&) = delete;
    DispatchScratch* operator->() const { return m_Scratch; }

private:
    // A reference to the shared counter, not a copy: nested guards must see the raised value.
    int32_t& m_Depth;
    DispatchScratch* m_Scratch = nullptr;
};

/// A list of the shared pool, recycled when the guard ends.
class PooledList
{
public:
    PooledList() : m_List(PooledLists<Component*>::Acquire()) {}
    // The list goes back to the pool at scope end, on exceptions too. Nobody may keep the result
    // of Get beyond that, since the next Acquire may hand the same list to someone else.
    ~PooledList() { PooledLists<Component*>::Recycle(m_List); }
    PooledList(const PooledList&) = delete;
    PooledList& operator=(const PooledList&) = delete;
    tollan::Ref<ComponentList> Get() const { return m_List; }

private:
    ComponentList* m_List;
};

// The getters and SendUpChainOf reach the static fields through here, so the class is initialized
// and the calls are bound before anything reads them.
EventDispatch::StaticFields* DispatchStatics()
{
    tollan::EnsureClassInitialized(EventDispatch::ManagedClass());
    return EventDispatch::Statics();
}

std::string ClassFullName(const tollan::Class* klass)
{
    char* text = tollan::GetTypeName(tollan::GetClassType(klass));
    // The text is copied into the string before it is freed; a missing name becomes "null".
    std::string name = text != nullptr ? text : "null";
    tollan::FreeText(text);
    return name;
}
} // namespace

void DispatchScratch::Construct()
{
    // Each record owns one chain, made once and refilled by every walk at its level.
    chain = tollan::List<Transform*>::New();
}

void EventDispatch::StaticConstructor()
{
    // Uses Statics directly instead of DispatchStatics, because this code is itself the class
    // initialization that DispatchStatics asks for.
    StaticFields* statics = Statics();
    // Methods are bound by their name as text, so renaming one of the CallOn methods means
    // changing its string here as well.
    statics->s_PointerEnterCall = BindStatic<ReceiverCall, EventDispatch>("CallOnPointerEntered");
    statics->s_PointerExitCall = BindStatic<ReceiverCall, EventDispatch>("CallOnPointerExited");
    statics->s_PointerDownCall = BindStatic<ReceiverCall, EventDispatch>("CallOnPointerPressed");
    statics->s_PointerUpCall = BindStatic<ReceiverCall, EventDispatch>("CallOnPointerReleased");
    statics->s_ClickCall = BindStatic<ReceiverCall, EventDispatch>("CallOnPointerClicked");
    statics->s_PotentialDragCall = BindStatic<ReceiverCall, EventDispatch>("CallOnPotentialDrag");
    statics->s_DragBeginCall = BindStatic<ReceiverCall, EventDispatch>("CallOnDragBegan");
    statics->s_DragCall = BindStatic<ReceiverCall, EventDispatch>("CallOnDragged");
    statics->s_DragEndCall = BindStatic<ReceiverCall, EventDispatch>("CallOnDragEnded");
    statics->s_DropCall = BindStatic<ReceiverCall, EventDispatch>("CallOnDropped");
    statics->s_ScrollCall = BindStatic<ReceiverCall, EventDispatch>("CallOnScrolled");
    statics->s_SelectedUpdateCall = BindStatic<ReceiverCall, EventDispatch>("CallOnSelectedUpdate");
    statics->s_SelectCall = BindStatic<ReceiverCall, EventDispatch>("CallOnSelected");
    statics->s_DeselectCall = BindStatic<ReceiverCall, EventDispatch>("CallOnDeselected");
    statics->s_MoveCall = BindStatic<ReceiverCall, EventDispatch>("CallOnMoved");
    statics->s_SubmitCall = BindStatic<ReceiverCall, EventDispatch>("CallOnSubmitted");
    statics->s_CancelCall = BindStatic<ReceiverCall, EventDispatch>("CallOnCancelled");
    // Starts empty; ScratchLevel adds records as nesting demands.
    statics->s_ChainScratch = ScratchList::New();
}

// Each getter returns the one shared delegate made by the static constructor, so sending an event
// allocates no new delegate.
tollan::Ref<ReceiverCall> EventDispatch::get_pointerEnterCall() { return DispatchStatics()->s_PointerEnterCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_pointerExitCall() { return DispatchStatics()->s_PointerExitCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_pointerDownCall() { return DispatchStatics()->s_PointerDownCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_pointerUpCall() { return DispatchStatics()->s_PointerUpCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_clickCall() { return DispatchStatics()->s_ClickCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_potentialDragCall() { return DispatchStatics()->s_PotentialDragCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_dragBeginCall() { return DispatchStatics()->s_DragBeginCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_dragCall() { return DispatchStatics()->s_DragCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_dragEndCall() { return DispatchStatics()->s_DragEndCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_dropCall() { return DispatchStatics()->s_DropCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_scrollCall() { return DispatchStatics()->s_ScrollCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_selectedUpdateCall() { return DispatchStatics()->s_SelectedUpdateCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_selectCall() { return DispatchStatics()->s_SelectCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_deselectCall() { return DispatchStatics()->s_DeselectCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_moveCall() { return DispatchStatics()->s_MoveCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_submitCall() { return DispatchStatics()->s_SubmitCall; }
tollan::Ref<ReceiverCall> EventDispatch::get_cancelCall() { return DispatchStatics()->s_CancelCall; }

// The CallOn methods give all events one common signature, which lets SendToOf work without
// knowing the event type. Those for pointer events first narrow the record to PointerData; a
// record of another class raises an exception before the receiver is reached.
void EventDispatch::CallOnPointerEntered(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    IPointerEnterReceiver::OnPointerEntered(receiver, UIEvents::CastEventData<PointerData>(eventData));
}
void EventDispatch::CallOnPointerExited(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    IPointerExitReceiver::OnPointerExited(receiver, UIEvents::CastEventData<PointerData>(eventData));
}
void EventDispatch::CallOnPointerPressed(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    IPointerDownReceiver::OnPointerPressed(receiver, UIEvents::CastEventData<PointerData>(eventData));
}
void EventDispatch::CallOnPointerReleased(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    IPointerUpReceiver::OnPointerReleased(receiver, UIEvents::CastEventData<PointerData>(eventData));
}
void EventDispatch::CallOnPointerClicked(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    IPointerClickReceiver::OnPointerClicked(receiver, UIEvents::CastEventData<PointerData>(eventData));
}
void EventDispatch::CallOnPotentialDrag(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    IPotentialDragReceiver::OnPotentialDrag(receiver, UIEvents::CastEventData<PointerData>(eventData));
}
void EventDispatch::CallOnDragBegan(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    IBeginDragReceiver::OnDragBegan(receiver, UIEvents::CastEventData<PointerData>(eventData));
}
void EventDispatch::CallOnDragged(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    IDragReceiver::OnDragged(receiver, UIEvents::CastEventData<PointerData>(eventData));
}
void EventDispatch::CallOnDragEnded(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    IEndDragReceiver::OnDragEnded(receiver, UIEvents::CastEventData<PointerData>(eventData));
}
void EventDispatch::CallOnDropped(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    IDropReceiver::OnDropped(receiver, UIEvents::CastEventData<PointerData>(eventData));
}
void EventDispatch::CallOnScrolled(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    IScrollReceiver::OnScrolled(receiver, UIEvents::CastEventData<PointerData>(eventData));
}
// This event needs nothing beyond the base record, so it is passed on without a cast. Selecting,
// deselecting, submitting and cancelling do the same.
void EventDispatch::CallOnSelectedUpdate(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    IUpdateSelectedReceiver::OnSelectedUpdate(receiver, eventData);
}
void EventDispatch::CallOnSelected(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    ISelectReceiver::OnSelected(receiver, eventData);
}
void EventDispatch::CallOnDeselected(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    IDeselectReceiver::OnDeselected(receiver, eventData);
}
void EventDispatch::CallOnMoved(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    // The one event here that needs MoveEventData, which carries the direction.
    IMoveReceiver::OnMoved(receiver, UIEvents::CastEventData<MoveEventData>(eventData));
}
void EventDispatch::CallOnSubmitted(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    ISubmitReceiver::OnSubmitted(receiver, eventData);
}
void EventDispatch::CallOnCancelled(tollan::Object* receiver, tollan::Ref<SystemEventData> eventData)
{
    ICancelReceiver::OnCancelled(receiver, eventData);
}

// Fills the chain with the root's own transform first, then its parents up to the top: for a label
// in a button in a canvas, that order exactly. A null or destroyed root leaves it empty.
void EventDispatch::BuildAncestorChain(tollan::Ref<GameObject> root, tollan::Ref<tollan::List<Transform*>> chain)
{
    // Cleared before the check, so a reused chain never shows entries from an earlier walk, even
    // for a dead root.
    chain->Clear();
    if (!Exists(root.Get()))
        return;
    for (tollan::Ref<Transform> t = root->get_transform(); t.Get() != nullptr; t = t->get_parent())
        chain->Add(t.Get());
}

namespace UIEvents
{
// Decides whether a component gets an event. It must implement the interface, and if it is a
// Behaviour it must also be active and enabled; a component that is no Behaviour has no such
// switch and passes.
bool IsLiveReceiverOf(tollan::Class* receiverInterface, tollan::Object* component)
{
    if (component == nullptr || !tollan::IsInstanceOf(component, receiverInterface))
        return false;
    if (tollan::Ref<Behaviour> behaviour = As<Behaviour>(component); behaviour.Get() != nullptr)
        return behaviour->get_isActiveAndEnabled();
    return true;
}

// Appends the object's live receivers to the results without clearing them first. A missing or
// inactive object adds nothing and is no error, while a null results list raises an exception.
void CollectReceiversOf(tollan::Class* receiverInterface, tollan::Ref<GameObject> object, tollan::Ref<ComponentList> results)
{
    if (results.Get() == nullptr)
        tollan::RaiseException(tollan::CreateCoreException("ArgumentNullException", "Value cannot be null.\nParameter name: results"));
    if (!Exists(object.Get()) || !object->get_activeInHierarchy())
        return;
    PooledList components;
    tollan::Ref<ComponentList> list = components.Get();
    // Asks for every component and filters afterwards, as the wanted type is an interface and the
    // query is made by component class. The full set goes into a pooled list of its own, so only
    // matches reach the caller's list.
    object->get_transform()->FillComponents(tollan::GetTypeObject(tollan::GetClassType(Component::ManagedClass())), list.Get());
    for (int32_t i = 0; i < list->GetCount(); ++i)
        if (Component* component = list->GetItem(i); IsLiveReceiverOf(receiverInterface, component))
            results->Add(component);
}

// Delivers an event to all live receivers on one object, without climbing to its parents. The
// result says whether there were receivers, not whether they succeeded or consumed the event: if
// the only one throws, it is still true.
bool SendToOf(tollan::Class* receiverInterface, tollan::Ref<GameObject> target, tollan::Ref<SystemEventData> data, tollan::Ref<ReceiverCall> call)
{
    PooledList pooled;
    tollan::Ref<ComponentList> receivers = pooled.Get();
    // The receivers are gathered before the first call, so one that is disabled by an earlier
    // receiver in this loop is still called, and one added meanwhile is not.
    CollectReceiversOf(receiverInterface, target, receivers);
    for (int32_t i = 0; i < receivers->GetCount(); ++i)
    {
        // The try sits inside the loop, so a receiver that throws is logged and the ones after it
        // still get the event. A failed cast in a CallOn method is raised inside this call as
        // well.
        try
        {
            call->Call(receivers->GetItem(i), data);
        }
        catch (const tollan::ManagedException& raised)
        {
            // Only managed exceptions are caught; any other C++ exception leaves the loop, and the
            // guards give back the list and the level.
            Debug::LogException(static_cast<tollan::ExceptionObject*>(raised.GetObject()));
        }
    }
    return receivers->GetCount() > 0;
}

// Sends to the nearest object, from the root upwards, that has a live receiver, and returns it, or
// null if none has. Parents above it get nothing: if both a button and its panel take clicks, a
// click on the button's label ends at the button.
tollan::Ref<GameObject> SendUpChainOf(tollan::Class* receiverInterface, tollan::Ref<GameObject> root, tollan::Ref<SystemEventData> data,
                                      tollan::Ref<ReceiverCall> call)
{
    // Must stay alive for the whole walk: it reserves this level's chain, so a receiver that sends
    // another event up a chain fills a different list and not the one being walked.
    ScratchLevel scratch(DispatchStatics()->s_ChainScratch, DispatchStatics()->s_ChainDepth);
    tollan::Ref<tollan::List<Transform*>> chain = scratch->chain;
    EventDispatch::BuildAncestorChain(root, chain);
    tollan::Ref<GameObject> reached;
    for (int32_t i = 0; i < chain->GetCount(); ++i)
    {
        tollan::Ref<GameObject> object = tollan::Ref<Transform>(chain->GetItem(i))->get_gameObject();
        // True means receivers were found, so the walk ends here even if they threw or left the
        // event unconsumed.
        if (SendToOf(receiverInterface, object, data, call))
        {
            reached = object;
            break;
        }
    }
    // The record outlives this call, so emptying the chain keeps it from holding references to
    // transforms until the next walk at this level.
    chain->Clear();
    return reached;
}

// Makes the same climb as SendUpChainOf but sends nothing. As no receiver runs during it, it can
// follow the parents directly and needs no scratch chain.
tollan::Ref<GameObject> FindReceivingObjectOf(tollan::Class* receiverInterface, tollan::Ref<GameObject> root)
{
    if (!Exists(root.Get()))
        return nullptr;
    for (tollan::Ref<Transform> t = root->get_transform(); t.Get() != nullptr; t = t->get_parent())
        if (tollan::Ref<GameObject> object = t->get_gameObject(); CanReceiveOf(receiverInterface, object))
            return object;
    return nullptr;
}

// Gathers the receivers just to count them, so the answer follows the same rules as a real send:
// an inactive object or a disabled behaviour cannot receive.
bool CanReceiveOf(tollan::Class* receiverInterface, tollan::Ref<GameObject> object)
{
    PooledList pooled;
    CollectReceiversOf(receiverInterface, object, pooled.Get());
    return pooled.Get()->GetCount() != 0;
}

// Returns the same record, not a copy, once its class is confirmed; subclasses pass too. Null and
// a wrong class raise different exceptions, and the second names both the class received and the
// class expected.
tollan::Object* CastEventDataTo(tollan::Class* recordClass, tollan::Ref<SystemEventData> data)
{
    if (data.Get() == nullptr)
        tollan::RaiseNullReference();
    if (tollan::IsInstanceOf(data.Get(), recordClass))
        return data.Get();
    const std::string message = "Invalid type: " + ClassFullName(tollan::GetObjectClass(data.Get())) + " passed to event expecting " +
                                ClassFullName(recordClass);
    tollan::RaiseException(tollan::CreateCoreException("ArgumentException", message.c_str()));
}
} // namespace UIEvents
} // namespace QuarnEngine
