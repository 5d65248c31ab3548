#include "Runtime/Lighting/Tests/LightingTestSupport.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"

namespace
{
std::vector<std::string> gLightingLogged;

void CollectLightingLog(const char* message, const char*, LogType, bool)
{
    gLightingLogged.emplace_back(message != nullptr ? message : "");
}
} // namespace

LightingLogCapture::LightingLogCapture()
{
    gLightingLogged.clear();
    GetEngineEventCallbacks().logMessage.Register(&CollectLightingLog);
}

LightingLogCapture::~LightingLogCapture()
{
    GetEngineEventCallbacks().logMessage.Unregister(&CollectLightingLog);
}

int LightingLogCapture::Count(const std::string& text) const
{
    return int(std::count_if(gLightingLogged.begin(), gLightingLogged.end(),
                             [&](const std::string& message) { return message.find(text) != std::string::npos; }));
}

void LightingLogCapture::Clear()
{
    gLightingLogged.clear();
}

// The open cell's rays point straight down: a quadratic cell whose root is linear, t = -z.
LightProbes MakeCornerLightProbes()
{
    LightProbes probes;
    std::vector<Vector3f> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<Vector3f> rays(4, Vector3f{0, 0, -1});
    LightProbeCell tetra;
    for (int i = 0; i < 4; ++i)
        tetra.vertices[i] = i;
    // With d = p - (0, 0, 1): w1 = d.x, w2 = d.y, w0 = -d.x - d.y - d.z; columns of the matrix, row by row.
    const float m[9] = {-1, 1, 0, -1, 0, 1, -1, 0, 0};
    std::copy(m, m + 9, tetra.matrix);
    tetra.neighbours[3] = 1;
    LightProbeCell open;
    open.vertices[0] = 0, open.vertices[1] = 1, open.vertices[2] = 2, open.vertices[3] = -2;
    open.neighbours[3] = 0;
    // k2 = 0, k1 = ray . normal = -1, k0 = a . normal - p . normal = -p.z.
    open.extra[1] = -1.0f;
    open.matrix[2] = 0.0f, open.matrix[5] = 0.0f, open.matrix[8] = -1.0f;
    probes.SetTetrahedra(positions, rays, {tetra, open});
    std::vector<SphericalHarmonicsL2> baked(4);
    for (int i = 0; i < 4; ++i)
        baked[size_t(i)].m_Coefficients[0] = float(i + 1); // red constant 1, 2, 3, 4
    probes.SetBakedCoefficients(baked);
    return probes;
}
