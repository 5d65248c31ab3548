// The polygon clipper's step on native points, for the water's per-step shapes: the same side and crossing
// tests as PolygonClipper's, with the kept points in a caller's buffer instead of a new managed array.
#pragma once

#include <span>
#include <vector>

#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace polygon_clipper
{
/// The points of `subject` on the inner side of the directed line a to b, with the crossings, in order, into
/// `kept` (emptied first); an empty subject raises System.IndexOutOfRangeException, as PolygonClipper::Clip.
void ClipInto(std::span<const QuarnEngine::Vector2> subject, QuarnEngine::Vector2 a, QuarnEngine::Vector2 b,
              std::vector<QuarnEngine::Vector2>& kept);
/// PolygonClipper::IsClockwise on native points.
bool IsClockwise(std::span<const QuarnEngine::Vector2> points);
} // namespace polygon_clipper
} // namespace Game
