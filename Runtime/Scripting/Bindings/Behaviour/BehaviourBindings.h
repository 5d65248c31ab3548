// The bindings of Behaviour (the enabled switch), MonoBehaviour (Invoke, coroutines, the GUI-layout switch)
// and Coroutine (the managed object's release of its record).
#pragma once

/// Registers the family's internal calls.
void RegisterBehaviourBindings();
