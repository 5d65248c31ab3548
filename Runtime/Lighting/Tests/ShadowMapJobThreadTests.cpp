// Shadow-map jobs on the job system's workers against the main thread's render loop: while four lights' jobs
// list their casters' passes and fit their views, the main thread draws the same renderers with the same
// materials, then renders each light's map (which waits for its job); every job lists what it lists when it
// runs alone, and each map draws its casters.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Shadows/ShadowMapJob.h"
#include "Runtime/Lighting/Shadows/ShadowMapRendering.h"
#include "Runtime/Lighting/Tests/ShadowTestScene.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
/// What a finished job lists: its casters' indices and its map's size.
struct JobListing
{
    std::vector<int32_t> casters;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const JobListing&) const = default;
};

JobListing ListingOf(const ShadowMapJobHeader& header)
{
    JobListing listing;
    for (const ShadowCasterGroup& group : header.casterGroups)
        listing.casters.push_back(group.casterIndex);
    listing.width = header.width;
    listing.height = header.height;
    return listing;
}
} // namespace

TEST_F(ShadowTestScene, LightsJobsOnWorkersListTheirCastersWhileTheMainThreadDrawsThem)
{
    ASSERT_GT(GetJobWorkerThreadCount(), 0u) << "the jobs run on workers";
    ASSERT_NO_FATAL_FAILURE(MakeScene());
    // Six rows of eight casters in front of the camera, every fourth one without a shadow-caster pass.
    for (int i = 0; i < 48; ++i)
    {
        const float x = float(i % 8) * 1.5f - 5.25f, y = float(i / 8) * 1.2f - 3.0f;
        AddCaster(AABB{{x, y, 10.0f + float(i % 3)}, {0.5f, 0.5f, 0.1f}}, i % 4 == 3 ? m_Plain : m_Caster);
    }
    std::vector<ActiveLight*> lights = {
        &AddLight(kLightDirectional, {0, 20, 10}, Normalize(Vector3f{0, -1, 0.2f})),
        &AddLight(kLightDirectional, {0, 20, 10}, Normalize(Vector3f{1, -1, 2})),
        &AddLight(kLightSpot, {0, 0, 4}, {0, 0, 1}),
        &AddLight(kLightPoint, {0, 0, 10}, {0, 0, 1}),
    };
    SeeAllCasters();

    // Each job alone: prepared and waited for at once.
    std::vector<JobListing> alone;
    for (ActiveLight* light : lights)
    {
        ShadowMapJobHeader* header = PrepareShadowMapJob(m_Results, *light, Receivers());
        ASSERT_NE(header, nullptr);
        SyncJobFence(header->fence);
        alone.push_back(ListingOf(*header));
        EXPECT_FALSE(alone.back().casters.empty());
        header->Release();
    }
    EXPECT_EQ(alone[0].casters.size(), 36u) << "the sun sees every caster that has a shadow-caster pass";

    // All four at once on the workers while the main thread draws the casters' base passes.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<ShadowMapJobHeader*> headers;
        for (ActiveLight* light : lights)
            headers.push_back(PrepareShadowMapJob(m_Results, *light, Receivers()));
        if (!m_Device->IsInsideFrame())
            m_Device->BeginFrame();
        RenderTexture::SetActive(m_Target, 0, -1, 0);
        ShaderPassContext& context = *GetGlobalPassContext();
        GfxDevice& device = GetGfxDevice();
        for (const auto& caster : m_Casters)
        {
            device.SetWorldMatrix(caster->GetWorldMatrix());
            Quarn::Material* material = PPtr<Quarn::Material>(caster->m_Material);
            const VertexChannelMap* channels = material != nullptr ? material->SetPass(0, context, 0) : nullptr;
            if (channels != nullptr)
                caster->Render(0, *channels);
        }
        for (size_t i = 0; i < headers.size(); ++i)
        {
            ASSERT_NE(headers[i], nullptr);
            RenderTexture* map = RenderShadowMap(*headers[i], context);
            EXPECT_NE(map, nullptr) << "light " << i;
            EXPECT_EQ(ListingOf(*headers[i]), alone[i]) << "light " << i;
            if (map != nullptr)
                GetTempRenderTexturePool()->Release(map);
            headers[i]->Release();
        }
    }
}
