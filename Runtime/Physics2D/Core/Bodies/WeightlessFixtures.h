// WeightlessFixtures: library calls that reset a body's mass from its fixtures, made with the fixtures
// weightless. The library's reset asserts on an inertia that its moving of the mass centre cancels to zero,
// which a shape too small and too far out reaches when the body turns (such a shape is allowed while the body
// cannot turn, and may be left alone when a larger one goes); the mass rule installs the body's mass after each
// such call anyway.
#pragma once

#include <box2d/box2d.h>

#include <utility>
#include <vector>

/// Runs `call` with every fixture of `body` at density 0, then gives the fixtures still on the body their
/// densities back. `call` may destroy fixtures but not add any: those left are then in their first order.
template <class LibraryCall> void CallWithWeightlessFixtures(b2Body& body, LibraryCall call)
{
    std::vector<std::pair<b2Fixture*, float>> densities;
    for (b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        densities.emplace_back(fixture, fixture->GetDensity());
        fixture->SetDensity(0.0f);
    }
    call();
    size_t index = 0;
    for (b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        while (index < densities.size() && densities[index].first != fixture)
            ++index;
        if (index == densities.size())
            break;
        fixture->SetDensity(densities[index++].second);
    }
}
