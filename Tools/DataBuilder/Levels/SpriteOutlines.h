// SpriteOutlines: polygon colliders of the scene's game objects that draw a sprite are fitted to its outline
// the way an editor resets a collider added beside a sprite renderer.
#pragma once

#include <vector>

class Object;

/// Resets every polygon collider on a game object with a sprite renderer from its context (the sprite's
/// outline); the collider keeps its other fields. Game objects without a sprite keep their colliders.
void FitPolygonCollidersToSprites(const std::vector<Object*>& gameObjects);
