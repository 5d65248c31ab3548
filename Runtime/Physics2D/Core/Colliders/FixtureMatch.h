// Whether the fixtures a collider has are the ones it is about to make: the same body, the same shapes
// bit for bit and the same fixture settings. A collider made again with nothing changed keeps them, which
// spares the library taking the proxies out and putting them back.
#pragma once

#include <box2d/box2d.h>

#include "Runtime/Core/Containers/dynamic_array.h"

/// True when `fixtures` are, in order, what `definition` on `body` makes with `shapes` (or with the
/// definition's own shape when `shapes` is null).
bool FixturesMatch(const dynamic_array<b2Fixture*>& fixtures, const b2FixtureDef& definition, const b2Body& body,
                   b2Shape* const* shapes, int shapeCount);
