#include "Runtime/Camera/Rendering/Loops/InstanceBatcher.h"

#include <cmath>

#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Device/GfxDevice.h"
#include "Runtime/Gfx/Device/GfxDeviceGlobals.h"
#include "Runtime/Loading/Settings/BuildSettings.h"

InstanceBatcher::InstanceBatcher(bool dynamicBatching)
    : ShaderPropertySheet(kMemTempAlloc), m_Device(GetGfxDevice()), m_DynamicBatching(dynamicBatching)
{
    m_Records.reserve(128);
}

InstanceBatcher::~InstanceBatcher() = default;

void InstanceBatcher::ApplyProperties()
{
    m_Device.SetShaderPropertiesCopied(*this);
    Clear(true);
}

void InstanceBatcher::AddRenderer(BaseRenderer& renderer, const VisibleRenderer& visible, int subMesh,
                                  const VertexChannelMap& pass, bool passBatchable)
{
    if (GetPropertyCount() != 0)
        ApplyProperties();
    const bool batchable = passBatchable && renderer.IsBatchable();
    if (&pass != m_CurrentPass || int32_t(renderer.GetRendererKind()) != m_CurrentType || !batchable)
        Flush();
    m_CurrentPass = &pass;
    m_CurrentType = renderer.GetRendererKind();
    if (!batchable)
    {
        m_Device.SetWorldMatrixAndType(visible.worldMatrix, visible.transformType);
        renderer.Render(subMesh, pass);
        return;
    }
    BatchRecord record;
    record.worldMatrix = visible.worldMatrix;
    record.renderer = &renderer;
    record.nodeIndex = -1;
    record.subMesh = subMesh;
    record.transformType = visible.transformType;
    m_Records.push_back(record);
}

void InstanceBatcher::DrawRenderer(BaseRenderer& renderer, const VisibleRenderer& visible, int subMesh,
                                   const VertexChannelMap& pass)
{
    if (GetPropertyCount() != 0)
        ApplyProperties();
    m_Device.SetWorldMatrixAndType(visible.worldMatrix, visible.transformType);
    renderer.Render(subMesh, pass);
}

void InstanceBatcher::Flush()
{
    if (m_Records.empty())
        return;
    ++m_Flushes;
    if (m_Records.size() == 1)
    {
        const BatchRecord& record = m_Records[0];
        m_Device.SetWorldMatrixAndType(record.worldMatrix, record.transformType);
        record.renderer->Render(record.subMesh, *m_CurrentPass);
    }
    else
    {
        const BuildSettings* build = GetBuildSettingsPtr();
        const bool merge = m_DynamicBatching && (build == nullptr || build->enableDynamicBatching);
        m_Records[0].renderer->RenderBatch(m_Records.data(), int(m_Records.size()), *m_CurrentPass, merge);
    }
    m_Records.clear();
}

void SetLODFadeOnDevice(GfxDevice& device, float fade)
{
    device.SetLODFade(std::fabs(fade));
}

void SetWorldTransformSign(GfxDevice& device, bool flipped)
{
    int index = -1;
    if (FindBuiltinVector("quarn_WorldTransformParams", &index) && index >= 0)
        device.GetBuiltinParamValues().vectors[index].w = flipped ? -1.0f : 1.0f;
}
