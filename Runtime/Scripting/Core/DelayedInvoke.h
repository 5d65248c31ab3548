// Delayed invocation: calls of a behaviour's script method by name after a delay, once or repeatedly, kept
// as entries of the delayed-call manager with a copy of the method name; their cancellation and queries.
#pragma once

class MonoBehaviour;
class Object;

/// Schedules the named method after `delay` seconds and then every `repeatRate` seconds (0: once). A rate
/// that is neither 0 nor above 0.00001 raises QuarnEngine.QuarnException towards the calling script and
/// schedules nothing. A null name reads as "".
void ScriptingInvoke(MonoBehaviour& behaviour, const char* methodName, float delay, float repeatRate);
/// Removes the behaviour's requests whose method name equals `methodName` byte for byte.
void ScriptingCancelInvoke(MonoBehaviour& behaviour, const char* methodName);
/// Removes every request of the behaviour.
void ScriptingCancelInvoke(MonoBehaviour& behaviour);
/// Whether a request of the behaviour for that method name is queued.
bool ScriptingIsInvoking(MonoBehaviour& behaviour, const char* methodName);
/// Whether any request of the behaviour is queued.
bool ScriptingIsInvoking(MonoBehaviour& behaviour);
/// The delayed-call function of every request: calls the named method when the behaviour has its instance.
void InvokeRepeatingCallback(Object* object, void* methodName);
