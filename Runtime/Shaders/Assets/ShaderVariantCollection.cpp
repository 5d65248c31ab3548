/*
 * Converts shader variants between keyword sets in memory and keyword names in storage, and draws
 * them early so their GPU programs exist. Transfer works through a temporary map of the stored
 * types, filled from m_Shaders or copied back into it. WarmUp commits one zeroed vertex chunk,
 * then for each variant with a usable pass sets the keywords, applies the pass and submits that
 * same chunk. The draws change the device's matrices and the global pass context's keywords, so
 * both are saved first and put back afterwards.
 */
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"

#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"

namespace
{
// Must match the end of the layout in GetDefaultVertexChannels: the tangent starts at byte 44 and
// takes four floats, 44 + 16 = 60.
constexpr uint32_t kDefaultVertexStride = 60;
constexpr uint32_t kWarmUpVertices = 3;
constexpr int32_t kLastWarmedPassType = 11;
constexpr uint8_t kFormatFloat = 0;
constexpr uint8_t kFormatColor = 2;

/// The first pass of `mode` in the first sub-shader within the global LOD that has one; null when none.
Lumenkit::Pass* FindWarmUpPass(const Lumenkit::RuntimeShader& runtime, int32_t mode)
{
    const int32_t maxLOD = GetGlobalMaximumLOD();
    for (int s = 0; s < runtime.GetSubShaderCount(); ++s)
    {
        const Lumenkit::SubShader& sub = runtime.GetSubShader(s);
        // A sub-shader above the limit is passed over without ending the search. With a limit of
        // 200 and LODs 300, 200 and 100, the search starts at the second and goes on to the third
        // if the second has no pass of this mode.
        if (sub.lod > maxLOD)
            continue;
        for (int p = 0; p < sub.GetPassCount(); ++p)
            if (sub.GetPass(p)->GetLightMode() == mode)
                return sub.GetPass(p);
    }
    return nullptr;
}
} // namespace

template <class TransferFunction> void ShaderVariantCollection::VariantInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(keywords, "keywords");
    transfer.Transfer(passType, "passType");
}

template <class TransferFunction> void ShaderVariantCollection::ShaderInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(variants, "variants");
}

ShaderVariantCollection::ShaderVariantCollection(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

ShaderVariantCollection::~ShaderVariantCollection() = default;

template <class TransferFunction> void ShaderVariantCollection::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    // Keyword sets are stored by name, so the stored map is built for every kind of transfer.
    std::map<PPtr<Shader>, ShaderInfo> stored;
    if constexpr (!TransferFunction::kIsReading)
        for (const auto& [shader, variants] : m_Shaders)
        {
            ShaderInfo& info = stored[shader];
            info.variants.reserve(variants.size());
            for (const Variant& variant : variants)
            {
                VariantInfo& out = info.variants.emplace_back();
                ShaderKeywordSetToString(variant.keywords, out.keywords);
                out.passType = variant.passType;
            }
        }
    transfer.Transfer(stored, "m_Shaders");
    // The rebuild runs for a remap too, because references changed in the temporary map reach
    // m_Shaders only this way. A plain write leaves m_Shaders untouched.
    if constexpr (TransferFunction::kIsReading || TransferFunction::kIsRemapping)
    {
        m_Shaders.clear();
        for (const auto& [shader, info] : stored)
        {
            // Indexing creates the entry before any variant is added, so a shader stored with an
            // empty list stays in the collection.
            std::vector<Variant>& variants = m_Shaders[shader];
            variants.reserve(info.variants.size());
            for (const VariantInfo& in : info.variants)
            {
                Variant& variant = variants.emplace_back();
                ShaderKeywordSetFromString(in.keywords, variant.keywords);
                variant.passType = in.passType;
            }
        }
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(ShaderVariantCollection)
QUARN_REGISTER_CLASS(ShaderVariantCollection, ShaderVariantCollection, nullptr, nullptr, nullptr)

const VertexChannelsInfo& GetDefaultVertexChannels()
{
    // Built on the first call and shared afterwards. Each offset is the sum of the sizes before
    // it: the colour at 24 takes four bytes, so the texture coordinates start at 28. Channels not
    // set here keep dimension 0, which WarmUp takes as absent.
    static const VertexChannelsInfo layout = [] {
        VertexChannelsInfo info{};
        info.channels[0] = ChannelInfo{0, 0, kFormatFloat, 3};  // position
        info.channels[1] = ChannelInfo{0, 12, kFormatFloat, 3}; // normal
        info.channels[2] = ChannelInfo{0, 24, kFormatColor, 1}; // colour, four bytes
        info.channels[3] = ChannelInfo{0, 28, kFormatFloat, 2}; // first texture coordinates
        info.channels[4] = ChannelInfo{0, 36, kFormatFloat, 2}; // second texture coordinates
        info.channels[5] = ChannelInfo{0, 44, kFormatFloat, 4}; // tangent
        return info;
    }();
    return layout;
}

void ShaderVariantCollection::WarmUp(ShaderVariantCollection& collection)
{
    if (collection.m_WarmedUp)
        return;
    // Set before any work, so later calls return at once even if this one stops early on an empty
    // list or an invalid device state.
    collection.m_WarmedUp = true;
    if (collection.m_Shaders.empty())
        return;

    GfxDevice& device = GetGfxDevice();
    bool endFrame = false;
    // Only a frame opened here is closed here; endFrame records that, so a caller's own frame
    // stays open.
    if (!device.IsInsideFrame())
    {
        device.BeginFrame();
        if (!device.IsValidState())
        {
            device.EndFrame();
            return;
        }
        endFrame = true;
    }

    // With no renderer the pointer stays null, ready stays false and the drawing is skipped, yet a
    // frame opened above is still ended.
    DynamicVBO* vbo = device.GetRenderer() == kGfxRendererNone ? nullptr : device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    bool ready = false;
    if (vbo != nullptr && vbo->AcquireChunk(kDefaultVertexStride, kWarmUpVertices, 0, 1, chunk))
    {
        // All three vertices are identical, so a triangle made of them has no area. The 180 bytes
        // are filled in before the chunk is committed.
        std::memset(chunk.vertices, 0, kDefaultVertexStride * kWarmUpVertices);
        vbo->CommitChunk(chunk, kWarmUpVertices, 0);
        ready = true;
    }
    ShaderPassContext* context = GetGlobalPassContext();
    if (ready && context != nullptr)
    {
        // Held as copies, since the setters below replace the device's own values.
        const Matrix4x4f world = device.GetWorldMatrix();
        const Matrix4x4f view = device.GetViewMatrix();
        const Matrix4x4f projection = device.GetProjectionMatrix();
        Matrix4x4f identity;
        identity.SetIdentity();
        Matrix4x4f ortho;
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetWorldMatrix(identity);
        device.SetViewMatrix(identity);
        device.SetProjectionMatrix(ortho);
        const ShaderKeywordSet savedKeywords = context->keywords;

        // One bit for each channel the vertices really hold: channels 0 to 5 have a dimension,
        // which gives binary 111111, or 63.
        uint32_t channelMask = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
            if (GetDefaultVertexChannels().channels[c].dimension != 0)
                channelMask |= 1u << c;
        for (const auto& [reference, variants] : collection.m_Shaders)
        {
            Shader* shader = reference;
            Lumenkit::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
            if (runtime == nullptr)
                continue;
            for (const Variant& variant : variants)
            {
                if (variant.passType > kLastWarmedPassType)
                    continue;
                // The search stops at the first pass of the mode. If that one is not a normal pass
                // the variant is skipped, even when a later pass would match.
                Lumenkit::Pass* pass = FindWarmUpPass(*runtime, variant.passType);
                if (pass == nullptr || pass->GetType() != Lumenkit::kPassNormal)
                    continue;
                // Replaces the whole set instead of merging, so neither the previous variant nor
                // the caller's keywords affect which programs are chosen.
                context->keywords = variant.keywords;
                const VertexChannelMap* channels =
                    pass->ApplyPass(0, runtime->GetPropertyDefaults(), *context, shader);
                if (channels == nullptr)
                    continue;
                // Declares just the channels the pass reads, at their offsets in the full vertex.
                // A source mask of binary 1001 gives position at 0 and the first texture
                // coordinates at 28; the gap stays because the chunk still has the 60-byte stride.
                VertexChannelsInfo layout{};
                for (int c = 0; c < kShaderChannelCount; ++c)
                    if ((channels->sourceMask & (1u << c)) != 0)
                        layout.channels[c] = GetDefaultVertexChannels().channels[c];
                vbo->SubmitChunk(chunk, *channels, channelMask, device.GetVertexDeclaration(layout), nullptr);
            }
        }

        context->keywords = savedKeywords;
        device.SetWorldMatrix(world);
        device.SetViewMatrix(view);
        device.SetProjectionMatrix(projection);
    }
    if (endFrame)
        device.EndFrame();
}
