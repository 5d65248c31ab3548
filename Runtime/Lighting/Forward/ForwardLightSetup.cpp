/*
 * Sorts a renderer's ranked lights into a packed light block and later uploads such lights as
 * built-in shader values and keywords. BuildForwardLightBlock picks a main light, lists pointers
 * to additional and vertex lights behind a ForwardLightBlock header, and folds others into
 * spherical harmonics. When drawing, SetupForwardBaseLights uploads the main and vertex lights,
 * SetupForwardAddLight a single light, and SetupVertexLitLights the set of a vertex-lit pass.
 * Blocks hold pointers, so the ActiveLights must outlive them. The byte buffer may move whenever
 * it grows, which is why blocks are addressed by offset.
 */
#include "Runtime/Lighting/Forward/ForwardLightSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Probes/RendererLightProbes.h"
#include "Runtime/Camera/Rendering/Culling/RendererLightLists.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
/// The built-in values the light uploads write, found once.
struct LightParams
{
    // An index of -1 stands for a value that was not found; SetVector and the matrix upload pass
    // over it.
    int lightPos = -1, lightColor = -1, lightMatrix = -1;
    int posX = -1, posY = -1, posZ = -1, atten = -1;
    int vertexColor[kMaxForwardVertexLights] = {-1, -1, -1, -1};
    int litColor[kMaxVertexLitLights], litPosition[kMaxVertexLitLights], litSpotDirection[kMaxVertexLitLights],
        litAtten[kMaxVertexLitLights];
    int litParams = -1;
    ShaderKeyword spot, directional, directionalCookie, point, pointCookie, vertexLights;
    FastPropertyName lightTexture;

    LightParams()
    {
        FindBuiltinVector("_WorldSpaceLightPos0", &lightPos);
        FindBuiltinVector("_LightColor0", &lightColor);
        FindBuiltinMatrix("_LightMatrix0", &lightMatrix);
        FindBuiltinVector("quarn_4LightPosX0", &posX);
        FindBuiltinVector("quarn_4LightPosY0", &posY);
        FindBuiltinVector("quarn_4LightPosZ0", &posZ);
        FindBuiltinVector("quarn_4LightAtten0", &atten);
        // The first four vertex-lit colours below use these same names, so both kinds of upload
        // write the same built-in values and each pass has to set its own.
        const char* colours[kMaxForwardVertexLights] = {"quarn_LightColor0", "quarn_LightColor1", "quarn_LightColor2",
                                                        "quarn_LightColor3"};
        for (int i = 0; i < kMaxForwardVertexLights; ++i)
            FindBuiltinVector(colours[i], &vertexColor[i]);
        char name[40];
        for (int i = 0; i < kMaxVertexLitLights; ++i)
        {
            // These arrays have no initialisers in the class, so they get their -1 here before the
            // lookups.
            litColor[i] = litPosition[i] = litSpotDirection[i] = litAtten[i] = -1;
            std::snprintf(name, sizeof(name), "quarn_LightColor%d", i);
            FindBuiltinVector(name, &litColor[i]);
            std::snprintf(name, sizeof(name), "quarn_LightPosition%d", i);
            FindBuiltinVector(name, &litPosition[i]);
            std::snprintf(name, sizeof(name), "quarn_SpotDirection%d", i);
            FindBuiltinVector(name, &litSpotDirection[i]);
            std::snprintf(name, sizeof(name), "quarn_LightAtten%d", i);
            FindBuiltinVector(name, &litAtten[i]);
        }
        FindBuiltinVector("quarn_VertexLightParams", &litParams);
        spot = GetOrCreateShaderKeyword("SPOT");
        directional = GetOrCreateShaderKeyword("DIRECTIONAL");
        directionalCookie = GetOrCreateShaderKeyword("DIRECTIONAL_COOKIE");
        point = GetOrCreateShaderKeyword("POINT");
        pointCookie = GetOrCreateShaderKeyword("POINT_COOKIE");
        vertexLights = GetOrCreateShaderKeyword("VERTEXLIGHT_ON");
        lightTexture.Init("_LightTexture0");
    }
};

const LightParams& GetLightParams()
{
    // Built on the first call, so every name and keyword is looked up once and not per draw.
    static const LightParams params;
    return params;
}

void SetVector(GfxDevice& device, int index, const Vector4f& value)
{
    if (index >= 0 && index < kBuiltinVectorCount)
        device.GetBuiltinParamValues().vectors[index] = value;
}

// The factor k in 1 / (1 + k * d * d), the falloff AddLightToSH also uses. Range 10 gives 0.25; at
// d = 10 the light is down to 1/26.
float AttenuationConstant(float range)
{
    return 25.0f / (range * range);
}

/// A directional light's direction towards it, w 0; a local light's position, w 1.
Vector4f LightPositionVector(const SharedLightData& light)
{
    if (light.m_Type == kLightDirectional)
    {
        const Vector3f forward = light.GetForward();
        return Vector4f{-forward.x, -forward.y, -forward.z, 0.0f};
    }
    const Vector3f p = light.GetWorldPosition();
    return Vector4f{p.x, p.y, p.z, 1.0f};
}

// Appends the pointer itself, not the light, so sizeof(light) is the size of a pointer. Growing
// may move the buffer, after which references from BlockAt and LightsAt are no longer valid.
void AppendLight(dynamic_array<uint8_t>& buffer, const ActiveLight* light)
{
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + sizeof(light));
    std::memcpy(buffer.data() + at, &light, sizeof(light));
}

ForwardLightBlock& BlockAt(dynamic_array<uint8_t>& buffer, size_t offset)
{
    return *reinterpret_cast<ForwardLightBlock*>(buffer.data() + offset);
}

const ActiveLight** LightsAt(dynamic_array<uint8_t>& buffer, size_t offset)
{
    // The pointer list starts directly behind the header, with no count or padding in between.
    return reinterpret_cast<const ActiveLight**>(buffer.data() + offset + sizeof(ForwardLightBlock));
}
} // namespace

bool RendererUsesLightProbes(const BaseRenderer& renderer, bool tetrahedra, bool coefficients)
{
    // An index below 0xFFFE names a real lightmap, static or dynamic, and a lightmapped renderer
    // takes no light probes.
    if (renderer.GetLightmapIndex() < 0xFFFE || renderer.GetDynamicLightmapIndex() < 0xFFFE)
        return false;
    const int32_t usage = renderer.GetLightProbeUsage();
    // Usage 1 needs the tetrahedra and usage 2 the coefficients; any other usage means no probes.
    return (usage == 1 && tetrahedra) || (usage == 2 && coefficients);
}

ColorRGBA GetLightShaderColor(const SharedLightData& light)
{
    // Intensity is multiplied in before the conversion, so in linear space it goes through the
    // curve together with the colour. Alpha is not converted.
    const float i = light.m_Intensity;
    ColorRGBA c{i * light.m_Color.r, i * light.m_Color.g, i * light.m_Color.b, i * light.m_Color.a};
    if (GetCachedActiveColorSpace() == 1)
        c = ColorRGBA{GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a};
    return c;
}

// Adds a light as if it were directional, seen from the centre of the renderer's bounds. A local
// light is weakened by distance first, so one value serves the whole renderer.
void AddLightToSH(const ForwardRendererData& renderer, const ActiveLight& light, SphericalHarmonicsL2& sh, float weight)
{
    const SharedLightData& data = *light.lightData;
    const ColorRGBA& final = data.m_FinalColor;
    if (data.m_Type == kLightDirectional)
    {
        sh.AddDirectionalLight(-data.GetForward(),
                               ColorRGBA{final.r * weight, final.g * weight, final.b * weight, final.a * weight});
        return;
    }
    const Vector3f toLight = data.GetWorldPosition() - renderer.worldBounds.m_Center;
    const float distanceSquared = SqrMagnitude(toLight);
    const float distance = std::sqrt(distanceSquared);
    // A light at the centre has no direction; the zero vector avoids dividing by almost nothing.
    const Vector3f direction = distance > 1e-5f ? toLight / distance : Vector3f{0, 0, 0};
    const float extentSquared = SqrMagnitude(renderer.worldBounds.m_Extent);
    const float rangeSquared = data.m_Range * data.m_Range;
    // Using the larger of distance and extent keeps a light inside the bounds from counting at
    // full strength. With range 10, squared distance 16 and squared extent 4 the result is 1 /
    // (0.25 * 16 + 1) = 0.2.
    float attenuation = 1.0f / (25.0f / rangeSquared * std::max(distanceSquared, extentSquared) + 1.0f);
    // A renderer larger than the light's range is lit in part, so its share shrinks: squared range
    // 100 against squared extent 400 leaves a quarter.
    if (extentSquared > rangeSquared)
        attenuation *= rangeSquared / extentSquared;
    const float k = attenuation * weight;
    sh.AddDirectionalLight(direction, ColorRGBA{final.r * k, final.g * k, final.b * k, final.a * k});
}

// Returns the block's byte offset in `buffer`. `ranked` has to be sorted by falling importance,
// with the lights that end up as additional ones ahead of the vertex lights: pointers are appended
// in ranked order, and the first addCount entries are later taken as the additional lights.
size_t BuildForwardLightBlock(dynamic_array<uint8_t>& buffer, const RendererLightPair* ranked, int32_t count,
                              const ActiveLights& lights, const ForwardRendererData& renderer, uint8_t flags,
                              int32_t maxPixelLights, const SphericalHarmonicsL2& ambient,
                              const LightProbes* probes, float probeRealtimeScale)
{
    const bool lightmapped = (flags & kForwardLightmapped) != 0;
    const bool vertexLitPass = (flags & kForwardVertexLitPass) != 0;
    const bool noAdditivePass = (flags & kForwardNoAdditivePass) != 0;
    const bool usesProbes =
        renderer.renderer != nullptr && RendererUsesLightProbes(*renderer.renderer, (flags & kForwardProbeTetrahedra) != 0,
                                                                (flags & kForwardProbeCoefficients) != 0);
    // Masking with 31 keeps the shift within 32 bits; without a renderer, layer 0 is assumed.
    const uint32_t layerBit = 1u << ((renderer.renderer != nullptr ? renderer.renderer->GetLayer() : 0u) & 31u);

    // Lights outside the view are left out when the renderer asks for it.
    dynamic_array<RendererLightPair> kept(kMemTempAlloc);
    // From here on `ranked` points into `kept`, which therefore has to live until the blends at
    // the end are computed. The neighbours compared there are then those of the filtered list.
    if (!vertexLitPass && renderer.skipLightsOutsideView)
    {
        kept.reserve(size_t(std::max(count, 0)));
        for (int32_t i = 0; i < count; ++i)
            if (!lights.lights[size_t(ranked[i].lightIndex)].isOutsideView)
                kept.push_back(ranked[i]);
        ranked = kept.data();
        count = int32_t(kept.size());
    }

    const size_t offset = buffer.size();
    buffer.resize_uninitialized(offset + sizeof(ForwardLightBlock));
    // The resize leaves raw bytes, so the header is constructed in place before anything reads it.
    new (buffer.data() + offset) ForwardLightBlock();
    if (vertexLitPass)
    {
        // The vertex-lit pass takes the first lights as they are ranked; main light, harmonics and
        // blends keep the header's initial values.
        const int32_t n = std::min(count, kMaxVertexLitLights);
        for (int32_t i = 0; i < n; ++i)
            AppendLight(buffer, &lights.lights[size_t(ranked[i].lightIndex)]);
        BlockAt(buffer, offset).vertexLightCount = n;
        return offset;
    }

    const ActiveLight* main = nullptr;
    // The preferred main light sits at index 0. It must reach the renderer's layer and have no
    // cookie, and a mixed light is refused when probes light the renderer.
    if (lights.hasMainLight && !lights.lights.empty())
    {
        const ActiveLight& first = lights.lights[0];
        if ((first.cullingMask & layerBit) != 0 && !first.hasCookie && !(usesProbes && first.bakeKind == kLightBakeMixed))
            main = &first;
    }
    // With probes the sum starts without the ambient term; the probe blend is added near the end
    // instead.
    SphericalHarmonicsL2 sh;
    if (!usesProbes)
        sh = ambient;

    int32_t addCount = 0, vertexCount = 0, border = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const ActiveLight& light = lights.lights[size_t(ranked[i].lightIndex)];
        // On a lightmapped renderer, lights with realtime bake kind are kept from becoming the
        // main light in this loop.
        const bool skipRealtime = lightmapped && light.bakeKind == kLightBakeRealtime;
        if (&light == main && !skipRealtime)
            continue;
        // If index 0 did not qualify, the first fitting directional light without a cookie takes
        // the place, unless its render mode is 2.
        if (main == nullptr && light.renderMode != 2 && light.type == kLightDirectional && !skipRealtime &&
            !light.hasCookie)
            main = &light;
        else if (light.renderMode == 1 && !noAdditivePass)
        {
            // Render mode 1 ignores maxPixelLights but still counts towards it: with a limit of 2,
            // one such light leaves room for one light of mode 0.
            AppendLight(buffer, &light);
            ++addCount;
        }
        else if (light.renderMode == 0 && addCount < maxPixelLights && !noAdditivePass)
        {
            AppendLight(buffer, &light);
            // The border is the ranked position of the light that used up the limit. It stays -1
            // when the limit was not reached by a light of mode 0.
            if (++addCount == maxPixelLights)
                border = i;
        }
        else if (!lightmapped)
        {
            // What is left over goes to the vertex lights while there is room. Directional lights
            // and those after the fourth are folded into the harmonics; on a lightmapped renderer
            // the rest is dropped.
            if (light.type == kLightDirectional || vertexCount == kMaxForwardVertexLights)
                AddLightToSH(renderer, light, sh, 1.0f);
            else
            {
                AppendLight(buffer, &light);
                ++vertexCount;
            }
        }
    }

    // The border of the pixel lights: the last additional light fades out as it fades in as a vertex light.
    float addBlend = 1.0f;
    bool dropped = false;
    // Taken before the border light is listed a second time, so that it counts each listed light
    // once.
    const int32_t listed = addCount + vertexCount;
    // The blend compares the border light with both neighbours, so it needs one on either side.
    if (border > 0 && border < count - 1)
    {
        const float gap = ranked[border - 1].importance - ranked[border + 1].importance;
        if (gap < kImportantLightBias)
        {
            // Importances 5, 4 and 3 give 1 / 2.001, about 0.5. As the border light sinks towards
            // the next one the blend nears 0, so the two can trade places without a jump. The
            // added 0.001 avoids dividing by zero when all are equal.
            addBlend = std::clamp((ranked[border].importance - ranked[border + 1].importance) / (gap + 0.001f), 0.0f, 1.0f);
            if (!lightmapped)
            {
                const ActiveLight& light = lights.lights[size_t(ranked[border].lightIndex)];
                // A directional light is not listed as a vertex light, so its remaining share goes
                // into the harmonics.
                if (light.type == kLightDirectional)
                    AddLightToSH(renderer, light, sh, 1.0f - addBlend);
                else
                {
                    // The vertex part moves up one place; with four already the last one drops out.
                    const bool full = vertexCount == kMaxForwardVertexLights;
                    // The null pointer just makes room and is overwritten below. It has to be
                    // appended before LightsAt, as growing may move the list.
                    if (!full)
                        AppendLight(buffer, nullptr);
                    const ActiveLight** list = LightsAt(buffer, offset);
                    // Runs from the back so that no pointer is overwritten before it has moved.
                    // With two additional lights A, B and vertex lights V, W the list goes from A
                    // B V W to A B B V W.
                    for (int32_t v = (full ? vertexCount - 1 : vertexCount); v > 0; --v)
                        list[addCount + v] = list[addCount + v - 1];
                    list[addCount] = list[addCount - 1];
                    if (full)
                        dropped = true;
                    else
                        ++vertexCount;
                }
            }
        }
    }
    float vertexBlend = 1.0f;
    if (vertexCount > 0)
    {
        // The place of the last vertex light that is still listed, one earlier when the shift
        // above pushed one out. It fades by the same neighbour rule as the border light.
        const int32_t v = dropped ? listed - 2 : listed - 1;
        if (v > 0 && v < count - 1)
        {
            const float gap = ranked[v - 1].importance - ranked[v + 1].importance;
            if (gap < kImportantLightBias)
                vertexBlend = std::clamp((ranked[v].importance - ranked[v + 1].importance) / (gap + 0.001f), 0.0f, 1.0f);
        }
    }

    // A renderer lit by light probes adds their blend where it stands to the lights folded in.
    SphericalHarmonicsL2 probeSH;
    // When no probe values can be had, the harmonics keep just the folded lights.
    if (usesProbes && renderer.renderer != nullptr &&
        GetRendererLightProbeSH(*renderer.renderer, renderer.worldBounds.m_Center, probes, probeRealtimeScale, probeSH))
        sh.Add(probeSH);

    // The reference is taken this late because nothing is appended any more.
    ForwardLightBlock& block = BlockAt(buffer, offset);
    block.sh = sh;
    block.mainLight = main;
    block.addLightCount = addCount;
    block.vertexLightCount = vertexCount;
    block.lastAddLightBlend = addBlend;
    block.lastVertexLightBlend = vertexBlend;
    return offset;
}

void SetupForwardBaseLights(const ForwardLightBlock& block, ShaderPassContext& context)
{
    const LightParams& params = GetLightParams();
    GfxDevice& device = GetGfxDevice();
    const int32_t n = std::min(block.vertexLightCount, kMaxForwardVertexLights);
    if (n > 0)
    {
        // One vector per coordinate, with component i belonging to light i; the float pointers
        // rely on the four components lying side by side. An unused light keeps position 0 and
        // attenuation 1, and its black colour cancels it.
        Vector4f x, y, z, atten{1.0f, 1.0f, 1.0f, 1.0f};
        float* xs = &x.x;
        float* ys = &y.x;
        float* zs = &z.x;
        float* as = &atten.x;
        const ActiveLight* const* vertexLights = block.GetVertexLights();
        for (int32_t i = 0; i < kMaxForwardVertexLights; ++i)
        {
            if (i >= n)
            {
                SetVector(device, params.vertexColor[i], Vector4f{});
                continue;
            }
            const SharedLightData& light = *vertexLights[i]->lightData;
            const Vector3f p = light.GetWorldPosition();
            xs[i] = p.x;
            ys[i] = p.y;
            zs[i] = p.z;
            as[i] = AttenuationConstant(light.m_Range);
            float weight = 1.0f;
            // Place 0 holds the border light if it was listed twice. It gets here what the
            // additional pass leaves out: a blend of 0.7 there means 0.3 here. Otherwise the last
            // light carries its own fade.
            if (i == 0 && block.lastAddLightBlend != 1.0f)
                weight = 1.0f - block.lastAddLightBlend;
            else if (i == n - 1)
                weight = block.lastVertexLightBlend;
            const ColorRGBA c = GetLightShaderColor(light);
            SetVector(device, params.vertexColor[i], Vector4f{c.r * weight, c.g * weight, c.b * weight, c.a * weight});
        }
        SetVector(device, params.posX, x);
        SetVector(device, params.posY, y);
        SetVector(device, params.posZ, z);
        SetVector(device, params.atten, atten);
        context.keywords.Enable(params.vertexLights);
    }
    else
        context.keywords.Disable(params.vertexLights);
    // The main light uses the same upload as an additional one, at full strength. Without one, a
    // black colour removes its contribution.
    if (block.mainLight != nullptr)
        SetupForwardAddLight(*block.mainLight, context, 1.0f);
    else
        SetVector(device, params.lightColor, Vector4f{});
}

void SetupForwardAddLight(const ActiveLight& record, ShaderPassContext& context, float multiplier)
{
    const LightParams& params = GetLightParams();
    GfxDevice& device = GetGfxDevice();
    const SharedLightData& light = *record.lightData;
    SetVector(device, params.lightPos, LightPositionVector(light));

    Matrix4x4f projection;
    bool writeMatrix = true;
    switch (light.m_Type)
    {
    case kLightPoint:
        // Divides by the range, so the edge of the light lies at length 1 in lookup space.
        projection.SetScale(Vector3f{1.0f, 1.0f, 1.0f} / light.m_Range);
        break;
    case kLightSpot: {
        Matrix4x4f cone;
        cone.SetIdentity();
        // Row 3 makes w equal to 2 * z / cotangent, so dividing by w projects along the cone. With
        // range 10, cotangent 1 and a point at x = z = 4, x becomes 0.4 and w 0.8, which puts it
        // at 0.5.
        cone.Get(3, 2) = 2.0f / light.m_SpotCotangent;
        cone.Get(3, 3) = 0.0f;
        Matrix4x4f scale;
        scale.SetScale(Vector3f{1.0f, 1.0f, 1.0f} / light.m_Range);
        MultiplyMatrices4x4(cone, scale, projection);
        break;
    }
    case kLightDirectional:
        if (light.m_HasCookie)
        {
            // Maps the cookie's square to 0..1 around the light's axis: with size 10, x = -5 gives
            // 0, x = 0 gives 0.5 and x = 5 gives 1. Depth is flattened to 0, as the pattern does
            // not change along the light.
            Matrix4x4f translate, scale;
            translate.SetTranslate({0.5f, 0.5f, 0.0f});
            scale.SetScale({1.0f / light.m_CookieSize, 1.0f / light.m_CookieSize, 0.0f});
            MultiplyMatrices4x4(translate, scale, projection);
        }
        else
            writeMatrix = false;
        break;
    default:
        writeMatrix = false;
        break;
    }
    // The world-to-light matrix applies first, then the projection. A directional light without a
    // cookie leaves the old matrix in place.
    if (writeMatrix && params.lightMatrix >= 0 && params.lightMatrix < kBuiltinMatrixCount)
        MultiplyMatrices4x4(projection, light.m_WorldToLocal, device.GetBuiltinParamValues().matrices[params.lightMatrix]);

    ShaderKeywordSet& keywords = context.keywords;
    // Keywords stay in the context from the light before, so all five are cleared and at most one
    // is set again.
    for (ShaderKeyword keyword : {params.spot, params.directional, params.directionalCookie, params.point, params.pointCookie})
        keywords.Disable(keyword);
    switch (light.m_Type)
    {
    case kLightSpot: keywords.Enable(params.spot); break;
    case kLightDirectional: keywords.Enable(light.m_HasCookie ? params.directionalCookie : params.directional); break;
    case kLightPoint: keywords.Enable(light.m_HasCookie ? params.pointCookie : params.point); break;
    default: break;
    }

    const ColorRGBA c = GetLightShaderColor(light);
    SetVector(device, params.lightColor,
              Vector4f{c.r * multiplier, c.g * multiplier, c.b * multiplier, c.a * multiplier});
    const Texture* texture = nullptr;
    // A cookie replaces the default texture of any light type. A spot light without one takes the
    // scene's spot cookie, or the built-in one when there are no render settings; a plain
    // directional light leaves the bound texture alone.
    if (light.m_HasCookie)
        texture = light.m_Cookie;
    else if (light.m_Type == kLightPoint)
        texture = GetAttenuationTexture();
    else if (light.m_Type == kLightSpot)
    {
        const RenderSettings* settings = GetRenderSettings();
        texture = settings != nullptr ? static_cast<const Texture*>(settings->GetSpotCookie()) : GetSpotCookieTexture();
    }
    if (texture != nullptr)
        context.SetTexture(params.lightTexture, texture);
}

// Uploads up to kMaxVertexLitLights lights in view space, so the device's view matrix has to be
// set before the call.
void SetupVertexLitLights(int32_t count, const ActiveLight* const* lights, ShaderPassContext& context)
{
    const LightParams& params = GetLightParams();
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f& view = device.GetViewMatrix();
    count = std::clamp(count, 0, kMaxVertexLitLights);
    bool anySpot = false, anyLocal = false;
    for (int32_t i = 0; i < count; ++i)
    {
        const ActiveLight& record = *lights[i];
        const SharedLightData& light = *record.lightData;
        const ColorRGBA c = GetLightShaderColor(light);
        // The record's fade dims the colour alone; alpha is fixed at 1.
        SetVector(device, params.litColor[i], Vector4f{c.r * record.fade, c.g * record.fade, c.b * record.fade, 1.0f});
        // The direction towards the light serves twice: as the position, with w 0, of a
        // directional light and as the spot direction of a cone.
        const Vector3f towards = view.MultiplyVector3(-light.GetForward());
        Vector4f position{towards.x, towards.y, towards.z, 0.0f};
        if (light.m_Type != kLightDirectional)
        {
            const Vector3f p = view.MultiplyPoint3(light.GetWorldPosition());
            position = Vector4f{p.x, p.y, p.z, 1.0f};
        }
        SetVector(device, params.litPosition[i], position);
        const bool spot = light.m_Type == kLightSpot;
        SetVector(device, params.litSpotDirection[i],
                  spot && light.m_SpotAngle > 0.0f ? Vector4f{towards.x, towards.y, towards.z, 0.0f}
                                                   : Vector4f{0.0f, 0.0f, 1.0f, 0.0f});
        const float rangeSquared = light.m_Range * light.m_Range;
        const float constant = light.m_Type == kLightDirectional ? 0.0f : AttenuationConstant(light.m_Range);
        // The values of a light without a cone: -1 is the lowest possible cosine, so no angle is
        // cut off. A directional light has constant 0 and thus no distance falloff.
        Vector4f atten{-1.0f, 1.0f, constant, rangeSquared};
        if (spot)
        {
            // x is the cosine of the half angle, y the inverse of its distance to the cosine of
            // the quarter angle. 60 degrees gives 0.866 and 1 / (0.966 - 0.866), about 10. At
            // angle 0 both cosines are equal and y becomes 1.
            const float angle = light.m_SpotAngle * (3.14159265358979f / 180.0f);
            const float outer = std::cos(angle * 0.5f);
            const float difference = std::cos(angle * 0.25f) - outer;
            atten = Vector4f{outer, difference != 0.0f ? 1.0f / difference : 1.0f, constant, rangeSquared};
        }
        SetVector(device, params.litAtten[i], atten);
        anySpot = anySpot || spot;
        anyLocal = anyLocal || light.m_Type != kLightDirectional;
    }
    // Places beyond the count are blackened, so lights of an earlier draw do not show through.
    for (int32_t i = count; i < kMaxVertexLitLights; ++i)
    {
        SetVector(device, params.litColor[i], Vector4f{});
        SetVector(device, params.litPosition[i], Vector4f{0.0f, 0.0f, 1.0f, 0.0f});
    }
    SetVector(device, params.litParams, Vector4f{float(count), 0.0f, 1.0f, 0.0f});
    ShaderKeywordSet& keywords = context.keywords;
    for (ShaderKeyword keyword : {params.spot, params.directional, params.directionalCookie, params.point, params.pointCookie})
        keywords.Disable(keyword);
    // One keyword covers the whole set, so the most demanding light decides: any spot light, else
    // any other local light. A purely directional set runs with none of the five.
    if (anySpot)
        keywords.Enable(params.spot);
    else if (anyLocal)
        keywords.Enable(params.point);
}
