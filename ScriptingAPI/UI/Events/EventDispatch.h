// The typed operations of the UI event dispatcher, one template per operation over the receiver interface
// (the generated struct of a receiver interface): each forwards to an untyped worker over the interface's
// managed class, so the dispatch logic exists once.
#pragma once

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Ref.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine::UIEvents
{
/// True when the component implements the interface and, being a behaviour, is active and enabled.
bool IsLiveReceiverOf(tollan::Class* receiverInterface, tollan::Object* component);
/// Appends the live receivers of the interface on the object (none for null or inactive objects); a missing
/// results list raises System.ArgumentNullException naming it.
void CollectReceiversOf(tollan::Class* receiverInterface, tollan::Ref<GameObject> object, tollan::Ref<tollan::List<Component*>> results);
/// Calls every live receiver on the target; each exception is logged and the rest still run. True when
/// some receiver was found.
bool SendToOf(tollan::Class* receiverInterface, tollan::Ref<GameObject> target, tollan::Ref<SystemEventData> data, tollan::Ref<ReceiverCall> call);
/// SendTo on the root, then each ancestor, up to the first one with receivers (returned; null when none).
tollan::Ref<GameObject> SendUpChainOf(tollan::Class* receiverInterface, tollan::Ref<GameObject> root, tollan::Ref<SystemEventData> data,
                                      tollan::Ref<ReceiverCall> call);
/// The root or nearest ancestor with a live receiver; null when none (or for a null root).
tollan::Ref<GameObject> FindReceivingObjectOf(tollan::Class* receiverInterface, tollan::Ref<GameObject> root);
bool CanReceiveOf(tollan::Class* receiverInterface, tollan::Ref<GameObject> object);
/// The record when it is of the class; otherwise System.ArgumentException naming both classes (null data
/// raises the null reference).
tollan::Object* CastEventDataTo(tollan::Class* recordClass, tollan::Ref<SystemEventData> data);

template <class T>
bool IsLiveReceiver(tollan::Object* component)
{
    return IsLiveReceiverOf(T::ManagedClass(), component);
}

template <class T>
void CollectReceivers(tollan::Ref<GameObject> object, tollan::Ref<tollan::List<Component*>> results)
{
    CollectReceiversOf(T::ManagedClass(), object, results);
}

template <class T>
bool SendTo(tollan::Ref<GameObject> target, tollan::Ref<SystemEventData> data, tollan::Ref<ReceiverCall> call)
{
    return SendToOf(T::ManagedClass(), target, data, call);
}

template <class T>
tollan::Ref<GameObject> SendUpChain(tollan::Ref<GameObject> root, tollan::Ref<SystemEventData> data, tollan::Ref<ReceiverCall> call)
{
    return SendUpChainOf(T::ManagedClass(), root, data, call);
}

template <class T>
tollan::Ref<GameObject> FindReceivingObject(tollan::Ref<GameObject> root)
{
    return FindReceivingObjectOf(T::ManagedClass(), root);
}

template <class T>
bool CanReceive(tollan::Ref<GameObject> object)
{
    return CanReceiveOf(T::ManagedClass(), object);
}

template <class T>
tollan::Ref<T> CastEventData(tollan::Ref<SystemEventData> data)
{
    return static_cast<T*>(static_cast<void*>(CastEventDataTo(T::ManagedClass(), data)));
}
} // namespace QuarnEngine::UIEvents
