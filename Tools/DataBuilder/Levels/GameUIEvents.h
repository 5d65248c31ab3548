// The UI event system of a scene as the builder adds it: the event system with its standalone input module
// on a holder, and the 2D physics raycaster on the camera that the pointers are cast from.
#pragma once

class LevelBuilder;
class MonoBehaviour;
class Object;

/// The event system and its standalone module on `holder` (the module's stored settings are its own:
/// the "Horizontal", "Vertical", "Submit" and "Cancel" names, navigation on); the raycaster on `cameraObject`.
/// The event system, null (logged) when refused.
MonoBehaviour* AddUIEventSystem(LevelBuilder& level, Object* holder, Object* cameraObject);
