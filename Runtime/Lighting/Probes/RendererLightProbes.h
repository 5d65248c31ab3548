// A renderer's ambient from the scene's light probes: the probes blended at its probe anchor (else at the
// position the caller gives, its bounds centre), the walk to the holding cell starting where the renderer's
// last lookup ended.
#pragma once

#include "Runtime/Core/Math/SphericalHarmonics.h"
#include "Runtime/Core/Math/Vector3f.h"

class BaseRenderer;
class LightProbes;

/// Light-probe usage 1 with probes: `out` = the blended coefficients, the renderer's cell kept for its next
/// lookup, true. Any other usage (probe volumes, usage 2, are not kept here) or no probes: false, `out`
/// untouched.
bool GetRendererLightProbeSH(const BaseRenderer& renderer, const Vector3f& position, const LightProbes* probes,
                             float realtimeScale, SphericalHarmonicsL2& out);
