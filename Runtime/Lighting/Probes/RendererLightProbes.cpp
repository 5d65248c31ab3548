/*
 * Looks up a renderer's blended probe light, carrying the cell index from one lookup to the next.
 */
#include "Runtime/Lighting/Probes/RendererLightProbes.h"

#include <cstdint>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Lighting/Probes/LightProbes.h"

bool GetRendererLightProbeSH(const BaseRenderer& renderer, const Vector3f& position, const LightProbes* probes,
                             float realtimeScale, SphericalHarmonicsL2& out)
{
    if (probes == nullptr || renderer.GetLightProbeUsage() != 1)
        return false;
    Vector3f at = position;
    renderer.GetProbeAnchorPosition(at);
    int32_t cell = renderer.GetLightProbeCell();
    float weights[4] = {};
    float parameter = 0.0f;
    probes->GetInterpolatedProbe(at, cell, weights, parameter, out, realtimeScale);
    // Without cells this stores -1, which the next walk takes as cell 0; the result is still true,
    // with zero coefficients.
    renderer.SetLightProbeCell(cell);
    return true;
}
