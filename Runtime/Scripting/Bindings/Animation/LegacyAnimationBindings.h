// The bindings of the legacy Animation component: play a state by name.
#pragma once

/// Registers the family's internal calls.
void RegisterLegacyAnimationBindings();
