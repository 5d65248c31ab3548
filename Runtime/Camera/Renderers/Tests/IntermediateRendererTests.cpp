// The one-frame renderers: what a canvas batch renderer keeps of its creation, its draw (one draw from the
// buffers per draw call, the call's properties sent first when it has them), and its list's clearing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Renderers/IntermediateRenderer.h"
#include "Runtime/Camera/Renderers/IntermediateRenderers.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
/// Records the draws from buffers and the property sheets sent between them.
class DrawRecordingDevice : public NullGfxDevice
{
public:
    void DrawFromBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                         const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration*, const VertexChannelMap&) override
    {
        events.push_back("draw " + std::to_string(ranges[0].firstIndexByte) + " x" + std::to_string(rangeCount) +
                         " streams " + std::to_string(streamCount) + " stride " + std::to_string(streams[0].stride) +
                         (indexBuffer == expectedIndices ? "" : " other indices"));
    }
    void SetShaderPropertiesCopied(const ShaderPropertySheet& sheet) override
    {
        events.push_back(&sheet == expectedSheet ? "properties" : "other properties");
    }
    std::vector<std::string> events;
    GfxBuffer* expectedIndices = nullptr;
    const ShaderPropertySheet* expectedSheet = nullptr;
};

TEST(IntermediateRenderers, ACanvasBatchDrawsEachDrawCallFromItsBuffersWithItsOwnProperties)
{
    DrawRecordingDevice device;
    SetGfxDevice(&device);
    IntermediateRenderers list;
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.Get(1, 1) = 2.0f; // non-uniform scale
    auto* indices = reinterpret_cast<GfxBuffer*>(&device); // any address: the device only compares it
    device.expectedIndices = indices;
    CanvasBatchIntermediateRenderer* renderer = CanvasBatchIntermediateRenderer::Create(
        nullptr, nullptr, 60, indices, matrix, 0x7FFF8001, AABB{{0, 1, 0}, {1, 1, 1}}, 42, 5, 0, true, &list);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(renderer->GetLayer(), 5u);
    EXPECT_EQ(renderer->GetLayerMask(), 1u << 5);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterialID(0), 42);
    EXPECT_EQ(renderer->GetSortingKey(), 0x7FFF8001u);
    EXPECT_EQ(renderer->GetTransformType(), uint32_t(Quarn::kNonUniformScaleTransform));
    EXPECT_EQ(list.GetBounds()[0].m_Center.y, 2.0f);
    EXPECT_EQ(list.GetBounds()[0].m_Extent.y, 2.0f);

    auto* sheet = new ShaderPropertySheet(kMemShader);
    device.expectedSheet = sheet;
    DrawBuffersRange first, second;
    first.firstIndexByte = 0;
    second.firstIndexByte = 12;
    renderer->AddDrawCall(first, nullptr);
    renderer->AddDrawCall(second, sheet);
    sheet->Release(kMemShader); // the renderer holds the one reference left
    renderer->Render(0, VertexChannelMap{});
    EXPECT_EQ(device.events, (std::vector<std::string>{"draw 0 x1 streams 1 stride 60", "properties",
                                                         "draw 12 x1 streams 1 stride 60"}));

    list.Clear(1);
    EXPECT_EQ(list.GetCount(), 1u) << "clearing from the length does nothing";
    list.Clear(0);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetBounds().size(), 0u);
    SetGfxDevice(nullptr);
}
} // namespace
