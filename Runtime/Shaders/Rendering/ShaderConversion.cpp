/*
 * Turns shader text, or an already parsed tree, into the runtime objects used for rendering.
 * Control runs down the tree: shader, sub-shaders, passes, then one program per stage filled from
 * its variant records. Each level may reject what it is given by returning null, and the level
 * above leaves that piece out. Along the way a pass gathers property ids in programPropertyNames,
 * which its state and its programs share. Fallback, dependency and UsePass shaders are reached
 * only through the lookup in the source argument.
 */
#include "Runtime/Shaders/Rendering/ShaderConversion.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Programs/GpuProgram.h"
#include "Runtime/Shaders/Core/Binary/BinaryShaderData.h"
#include "Runtime/Shaders/Core/Binary/ParsedSubProgram.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseShaderText.h"
#include "Runtime/Shaders/Core/Lumenkit/ParsedShader.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/Program.h"
#include "Runtime/Shaders/Rendering/SubProgram.h"
#include "Runtime/Shaders/Rendering/SubProgramFromParsed.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderErrors.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace Lumenkit
{
namespace
{
constexpr size_t kUsePassShaderNameBuffer = 256;
constexpr ShaderKeyword kKeywordShadowsNative = 11;
constexpr int32_t kBuiltinPropertyBase = 0x40000000;

// The pointer refers into source.name, so it is valid only while the source lives and its name is
// unchanged.
const char* MessageName(const ShaderConversionSource& source)
{
    return source.name.empty() ? "<unknown shader>" : source.name.c_str();
}

// Relies on the list being sorted already and keeps it sorted without duplicates: adding 5 to {3,
// 7} gives {3, 5, 7}, and adding 7 again changes nothing.
void InsertSorted(GpuProgramParameters::NameList& names, int32_t id)
{
    const auto at = std::lower_bound(names.begin(), names.end(), id);
    if (at == names.end() || *at != id)
        names.insert(at, id);
}

void CopyTags(const ParsedTagMap& from, ShaderTagMap& to)
{
    for (const auto& [key, value] : from)
        to.insert({key, value});
}

void ConvertStencil(StencilOpValues& out, const StencilGroup& in)
{
    out.comparison = in.comparison;
    out.pass = in.pass;
    out.fail = in.fail;
    out.depthFail = in.zFail;
}

bool HasTagValue(const ParsedTagMap& tags, int32_t key, const char* value)
{
    const auto found = tags.find(key);
    // Tag values are compared as ids, so the text is turned into its id first, which may register
    // it. That happens only when the key is present.
    return found != tags.end() && found->second == GetOrCreateShaderTag(value);
}
} // namespace

bool SplitUsePassReference(const std::string& reference, std::string& shaderName, std::string& passName)
{
    // The last slash divides the two names, so the shader name may contain slashes but the pass
    // name cannot: "Folder/Lit/FORWARD" gives "Folder/Lit" and "FORWARD".
    const size_t slash = reference.rfind('/');
    // Rejects a reference with no slash, with an empty shader name, or with a shader name of 256
    // characters or more. A trailing slash is accepted and gives an empty pass name.
    if (slash == std::string::npos || slash == 0 || slash >= kUsePassShaderNameBuffer)
        return false;
    shaderName.assign(reference, 0, slash);
    passName.assign(reference, slash + 1, std::string::npos);
    return true;
}

// The parsed tree goes back through `tree` even if null is returned after parsing, and it is not
// deleted here. The runtime shader is returned only if at least one sub-shader is left.
RuntimeShader* ParseAndCreateRuntimeShader(const char* text, size_t length, ParsedShader*& tree, ShaderErrors& errors,
                                           int32_t rendererType, const ShaderConversionSource& source)
{
    errors.Clear();
    tree = ParseShaderText(text, length, rendererType, errors);
    if (tree == nullptr || errors.HasErrors())
        return nullptr;
    RuntimeShader* runtime = CreateRuntimeShader(*tree, errors, source);
    // The count includes the fallback's copies, so a shader with no usable sub-shader of its own
    // still succeeds through its fallback.
    if (runtime->GetSubShaderCount() > 0)
        return runtime;
    // With the fallback switched off, null is returned without adding this error, so a null result
    // does not imply a new message.
    if (!tree->fallbackOff)
        errors.AddError(source.loadedFromFile
                            ? "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)"
                            : "Shader is not supported. Are you creating a fixed function shader using "
                              "Material(string) constructor?",
                        -1, true);
    QuarnDelete(runtime, kMemShader);
    return nullptr;
}

// Always returns an object, possibly without sub-shaders; the caller checks the count. PostLoad is
// not run here, so the active sub-shader and the render path choices are still unset.
RuntimeShader* CreateRuntimeShader(const ParsedShader& tree, ShaderErrors& errors, const ShaderConversionSource& source)
{
    RuntimeShader* runtime = QUARN_NEW(RuntimeShader, kMemShader)();
    const std::string treeName(tree.name.c_str());
    if (!tree.fallback.empty())
    {
        // A shader naming itself is reported, and fallbackName stays empty, which makes
        // AddFallbackSubShaders return at once.
        if (tree.fallback == treeName)
        {
            const std::string message = "can't fallback to the same shader name '" + tree.fallback + "'";
            errors.AddError(message.c_str(), 0, true);
        }
        else
            runtime->fallbackName = tree.fallback;
    }
    runtime->customEditorName = tree.customEditor;
    runtime->dependencies = tree.dependencies;

    ShaderPropertySheet* defaults = QUARN_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    for (const ParsedProperty& property : tree.properties)
    {
        FastPropertyName id;
        id.Init(property.name.c_str());
        const bool gamma = (property.flags & kPropertyFlagGamma) != 0;
        const Vector4f value{property.defaultVector[0], property.defaultVector[1], property.defaultVector[2],
                             property.defaultVector[3]};
        switch (property.type)
        {
        case kParsedPropertyColor:
            // Colors pass true whatever their flags say, while vectors and floats follow the
            // property's gamma flag.
            defaults->SetVector(id, value, true);
            break;
        case kParsedPropertyVector:
            defaults->SetVector(id, value, gamma);
            break;
        case kParsedPropertyFloat:
        case kParsedPropertyRange:
            defaults->SetFloat(id, property.defaultVector[0], gamma);
            break;
        case kParsedPropertyTexture:
        {
            const TexturePropertyDescription description{property.textureDimension, property.defaultTexture.c_str()};
            defaults->AddTextureProperty(id, &description);
            break;
        }
        default:
            break;
        }
    }
    // The shader takes over the creation reference, so the sheet is not released here. It must be
    // set before PrepareAfterConversion, which passes it on when collecting state property names.
    runtime->SetPropertyDefaults(defaults);

    for (const ParsedSubShader* parsed : tree.subShaders)
        if (SubShader* subShader = CreateRuntimeSubShader(*parsed, errors, source))
            runtime->AddSubShader(subShader);

    // Stands in when the source has no lookup, so fallbacks and dependencies are reported as not
    // found. It is a named local because `lookup` may refer to it until the function ends.
    const ShaderDependencyLookup none = [](const std::string&, const RuntimeShader*&) { return false; };
    const ShaderDependencyLookup& lookup = source.findShader ? source.findShader : none;
    // Comes after the shader's own sub-shaders, giving those the lower indices and so the first
    // chance in PostLoad, and before PrepareAfterConversion, so that the copies are checked for
    // support as well.
    runtime->AddFallbackSubShaders(lookup);
    runtime->PrepareAfterConversion(lookup, &errors);
    return runtime;
}

// Converts the passes in their order. A normal pass that is rejected is just left out, but a
// well-formed UsePass that brings in nothing rejects the whole sub-shader.
SubShader* CreateRuntimeSubShader(const ParsedSubShader& parsed, ShaderErrors& errors,
                                  const ShaderConversionSource& source)
{
    SubShader* subShader = QUARN_NEW(SubShader, kMemShader)();
    for (const ParserBasePass* base : parsed.passes)
    {
        if (base->kind == kParserPassNormal)
        {
            if (Pass* pass = CreateRuntimePass(static_cast<const ParserPass&>(*base), source))
                subShader->AddPass(pass);
        }
        else if (base->kind == kParserPassUse)
        {
            const std::string& reference = static_cast<const ParserUsePass&>(*base).reference;
            std::string shaderName, passName;
            if (!SplitUsePassReference(reference, shaderName, passName))
            {
                // A reference that cannot be split is reported and skipped, and the remaining
                // passes are still converted.
                const std::string message = "UsePass: unable to separate shader/passname part in '" + reference + "'";
                errors.AddError(message.c_str(), -1, false);
                continue;
            }
            // Comparing the count before and after covers each way of failing at once: an unknown
            // shader, one without a runtime form or sub-shaders, and a pass name that matches
            // nothing. Only the first sub-shader of the other shader is searched.
            const int before = subShader->GetPassCount();
            const RuntimeShader* other = nullptr;
            if (source.findShader && source.findShader(shaderName, other) && other != nullptr &&
                other->GetSubShaderCount() > 0)
                SubShader::CopyUsePasses(other->GetSubShader(0), passName, *subShader);
            if (subShader->GetPassCount() == before)
            {
                QuarnDelete(subShader, kMemShader);
                return nullptr;
            }
        }
        else if (base->kind == kParserPassGrab)
            subShader->AddPass(CreateRuntimeGrabPass(static_cast<const ParserGrabPass&>(*base)));
    }
    CopyTags(parsed.tags, subShader->tags);
    subShader->lod = parsed.lod;
    return subShader;
}

Pass* CreateRuntimePass(const ParserPass& parsed, const ShaderConversionSource& source)
{
    const ParserState& state = parsed.state;
    // Tested before the pass is allocated, so this early return has nothing to free.
    if (!GetGraphicsCaps().hasDeferredShadingPath &&
        HasTagValue(state.tags, GetOrCreateShaderTag("LightMode"), "Deferred"))
        return nullptr;
    Pass* pass = QUARN_NEW(Pass, kMemShader)(kPassNormal);
    pass->programPropertyNames.clear();
    // Has to be known before the state is converted, because shadow casters get their depth bias
    // treated differently.
    const bool shadowCaster = HasTagValue(state.tags, kShaderTagLightMode, "SHADOWCASTER");
    ConvertPassState(pass->GetState(), state, pass->programPropertyNames, shadowCaster);
    CopyTags(state.tags, pass->tags);
    // Runs after the tags are copied, so a LightMode written in the shader wins. A pass with
    // lighting on and no such tag counts as a vertex-lit one.
    if (state.lighting && !pass->HasTag(kShaderTagLightMode))
        pass->tags[kShaderTagLightMode] = kShaderTagVertex;
    pass->name = state.name;
    // Stages without a program list are skipped and get no program from this loop.
    for (int stage = 0; stage < kParsedProgramTypeCount; ++stage)
        if (const ParsedProgramList* list = parsed.programs[size_t(stage)])
        {
            Program* program =
                CreateProgramFromSubPrograms(*list, stage, state.gpuProgramID, pass->programPropertyNames, source);
            pass->GetState().SetProgram(stage, program);
            // Gives up the creation reference; from here on the program lives through what the
            // pass state holds.
            program->Release(kMemShader);
        }
    // Placed after the loop so that all stages are attached, along with the keyword sets
    // AddSubProgram marked as failed.
    pass->GetState().RemoveFailedVariants();
    return pass;
}

Pass* CreateRuntimeGrabPass(const ParserGrabPass& parsed)
{
    Pass* pass = QUARN_NEW(Pass, kMemShader)(kPassGrab);
    pass->name = parsed.passName;
    CopyTags(parsed.tags, pass->tags);
    // A grab pass without a texture name keeps the default grabTextureName.
    if (!parsed.textureName.empty())
        pass->grabTextureName.Init(parsed.textureName.c_str());
    return pass;
}

// Copies the parsed values, which may be constants or refer to properties, and then has the device
// states made. Adds the stencil reference's property to `names`, which must be sorted on entry.
void ConvertPassState(PassRenderState& state, const ParserState& parsed, GpuProgramParameters::NameList& names,
                      bool shadowCaster)
{
    state.cullMode = parsed.cull;
    state.depthBias = parsed.offsetUnits;
    state.slopeDepthBias = parsed.offsetFactor;
    // For a shadow caster a constant bias of exactly 1 and 1 is turned into 0 and 0. A pair such
    // as 1 and 2 stays, and so does a bias that comes from a property.
    if (shadowCaster && state.depthBias.IsConstant() && state.slopeDepthBias.IsConstant() &&
        state.depthBias.value == 1.0f && state.slopeDepthBias.value == 1.0f)
        state.depthBias = state.slopeDepthBias = StateValue(0.0f);

    state.blend[PassRenderState::kSrcFactor] = parsed.blendSource;
    state.blend[PassRenderState::kDstFactor] = parsed.blendDestination;
    state.blend[PassRenderState::kSrcFactorAlpha] = parsed.blendSourceAlpha;
    state.blend[PassRenderState::kDstFactorAlpha] = parsed.blendDestinationAlpha;
    state.blend[PassRenderState::kBlendOp] = parsed.blendOpColor;
    state.blend[PassRenderState::kBlendOpAlpha] = parsed.blendOpAlpha;
    state.blend[PassRenderState::kColorMask] = parsed.colorMask;
    state.blend[PassRenderState::kAlphaToMask] = parsed.alphaToMask;

    state.depthWrite = parsed.zWrite;
    state.depthFunc = parsed.zTest;

    state.stencilRef = parsed.stencilRef;
    // Only ids from 0 up to just below 0x40000000 are recorded; negative ids and those from the
    // built-in base upwards are left out.
    if (parsed.stencilRef.name.index >= 0 && parsed.stencilRef.name.index < kBuiltinPropertyBase)
        InsertSorted(names, parsed.stencilRef.name.index);
    state.stencilReadMask = parsed.stencilReadMask;
    state.stencilWriteMask = parsed.stencilWriteMask;
    ConvertStencil(state.stencilGeneral, parsed.stencil[0]);
    ConvertStencil(state.stencilFront, parsed.stencil[1]);
    ConvertStencil(state.stencilBack, parsed.stencil[2]);

    const ShaderPassContext* context = GetGlobalPassContext();
    const ShaderPropertySheet* global = context != nullptr ? &context->properties : nullptr;
    // Must come last, since the states are made from the fields filled in above. No material
    // exists yet, so the global properties serve as both material and context; both are null when
    // there is no global context.
    state.GetDeviceStates(0, global, global);
}

Program* CreateProgramFromSubPrograms(std::span<ParsedSubProgram* const> list, int stage, int32_t programID,
                                      GpuProgramParameters::NameList& names, const ShaderConversionSource& source)
{
    Program* program = QUARN_NEW(Program, kMemShader)(int(list.size()), stage);
    program->SetProgramID(programID);
    // Without shadow samplers, variants using the native shadow keyword are left out. The null
    // renderer is exempt and keeps them.
    const bool skipNativeShadows =
        GetGfxDevice().GetRenderer() != kGfxRendererNone && !GetGraphicsCaps().hasShadowSamplers;
    bool first = true;
    for (const ParsedSubProgram* record : list)
    {
        if (record == nullptr || (skipNativeShadows && record->keywords.IsEnabled(kKeywordShadowsNative)))
            continue;
        SubProgram* subProgram = CreateGpuProgramFromSubProgram(*record, names, source);
        if (subProgram == nullptr)
            continue;
        // Only the first variant converted has its GPU program requested up front; the rest get
        // theirs when FindSubProgram chooses them. This precedes AddSubProgram, which inspects the
        // GPU program to decide whether to keep the variant. Skipped records do not use up the
        // first turn.
        if (first)
            subProgram->EnsureGpuProgram();
        first = false;
        program->AddSubProgram(subProgram);
    }
    return program;
}

// A record with a binary index is replaced by the one read from the compressed data and converted
// by a second call. If that data is missing or unreadable, a warning is given and the record's own
// contents are tried instead.
SubProgram* CreateGpuProgramFromSubProgram(const ParsedSubProgram& record, GpuProgramParameters::NameList& names,
                                           const ShaderConversionSource& source)
{
    if (record.binaryIndex != -1)
    {
        const uint8_t* begin = nullptr;
        const uint8_t* end = nullptr;
        if (source.getCompressedProgram && source.getCompressedProgram(record.binaryIndex, begin, end))
        {
            const int32_t type = GetBinarySubProgramType(begin, end);
            // Looking at the type first avoids reading a program the device cannot run. Type 0
            // passes this test, and the type in the record that was read is then checked by the
            // inner call.
            if (type != 0 && IsGpuProgramTypeUnsupported(type))
                return nullptr;
            if (ParsedSubProgram* read = ReadBinarySubProgram(begin, end))
            {
                // Sends the inner call straight to the direct conversion, so the recursion is one
                // level deep.
                read->binaryIndex = -1;
                SubProgram* result = CreateGpuProgramFromSubProgram(*read, names, source);
                // The record is needed only during the conversion and is freed whether or not a
                // sub-program came out of it.
                delete read;
                return result;
            }
            const std::string message =
                std::string("Failed to load GpuProgram from binary shader data in '") + MessageName(source) + "'.";
            WarningStringObject(message.c_str(), source.instanceID);
        }
        else
        {
            const std::string message =
                std::string("Failed to find expected binary shader data in '") + MessageName(source) + "'.";
            WarningStringObject(message.c_str(), source.instanceID);
        }
    }
    if (IsGpuProgramTypeUnsupported(record.programType))
        return nullptr;
    // `names` is passed along so that the variants of a pass add to one shared list.
    return CreateSubProgramFromParsed(record, MessageName(source), &names);
}
} // namespace Lumenkit
