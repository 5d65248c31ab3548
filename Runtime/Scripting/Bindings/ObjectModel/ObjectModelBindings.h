// The bindings of the managed Object, Component and GameObject classes: names, hide flags, cloning, the
// owner and transform of a component, component queries, tags, layers, activation, messages, creation and
// look-up by path.
#pragma once

/// Registers every "QuarnEngine.Object::", "QuarnEngine.Component::" and "QuarnEngine.GameObject::" binding.
void RegisterObjectModelBindings();

/// The three classes' registrations, each in its own source.
void RegisterObjectClassBindings();
void RegisterComponentClassBindings();
void RegisterGameObjectClassBindings();
