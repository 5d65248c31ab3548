// The bindings of the managed Material class: property values by property number, keywords and copies.
#pragma once

/// Registers the "QuarnEngine.Material::" bindings.
void RegisterMaterialBindings();
