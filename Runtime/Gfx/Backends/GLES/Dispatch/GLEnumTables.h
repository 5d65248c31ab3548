// The tables that translate the engine's enumerations into GL enums: the fixed ones (compare functions, blend
// factors, topologies, ...) and the ones a dispatch object fills from the caps of its context (framebuffer and
// texture targets, the texture format rows, vertex types, buffer targets, label kinds).
#pragma once

#include <cstdint>

#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLHeaders.h"

/// Capabilities the cache switches; index into the enable table and bit of the enabled mask.
enum GLEnableCap : int
{
    kGLBlend = 0,
    kGLColorLogicOp = 1,
    kGLCullFace = 2,
    kGLDebugOutput = 3,
    kGLDebugOutputSynchronous = 4,
    kGLDepthClamp = 5,
    kGLDepthTest = 6,
    kGLDither = 7,
    kGLFramebufferSRGB = 8,
    kGLLineSmooth = 9,
    kGLMultisample = 10,
    kGLPolygonOffsetFill = 11,
    kGLPolygonOffsetLine = 12,
    kGLPolygonOffsetPoint = 13,
    kGLPolygonSmooth = 14,
    kGLPrimitiveRestart = 15,
    kGLPrimitiveRestartFixedIndex = 16,
    kGLRasterizerDiscard = 17,
    kGLSampleAlphaToCoverage = 18,
    kGLSampleAlphaToOne = 19,
    kGLSampleCoverage = 20,
    kGLSampleShading = 21,
    kGLSampleMask = 22,
    kGLScissorTest = 23,
    kGLStencilTest = 24,
    kGLTextureCubeMapSeamless = 25,
    kGLProgramPointSize = 26,
    kGLEnableCapCount = 27,
};

/// Engine buffer targets; only the first ten have a generic binding in the cache.
enum GLBufferTarget : int
{
    kGLElementArrayBuffer = 0,
    kGLArrayBuffer = 1,
    kGLCopyWriteBuffer = 2,
    kGLCopyReadBuffer = 3,
    kGLPixelPackBuffer = 4,
    kGLPixelUnpackBuffer = 5,
    kGLDispatchIndirectBuffer = 6,
    kGLDrawIndirectBuffer = 7,
    kGLParameterBuffer = 8,
    kGLQueryBuffer = 9,
    kGLGenericBufferTargetCount = 10,
    kGLUniformBuffer = 10,
    kGLTransformFeedbackBuffer = 11,
    kGLShaderStorageBuffer = 12,
    kGLAtomicCounterBuffer = 13,
    kGLBufferTargetCount = 14,
};

/// Attribute kinds of the vertex-attribute key.
enum GLAttributeKind : int
{
    kGLAttributeFloat = 0,
    kGLAttributeNormalized = 1,
    kGLAttributeInteger = 2,
    kGLAttributeKindCount = 3,
};

/// Engine vertex formats the vertex-type table covers.
inline constexpr int kGLVertexFormatCount = 5;
/// Object label kinds.
inline constexpr int kGLLabelKindCount = 11;
/// Rows of the GL texture format table.
inline constexpr int kGLFormatCount = 73;
/// Texture dimensions the target table covers (indices 0 and 1 are the two framebuffer targets).
inline constexpr int kGLTargetTableSize = 5;

/// Flags of a format row.
enum GLFormatFlags : uint32_t
{
    kGLFormatCompressed = 1,
    kGLFormatBlockCompressed = 2,
    kGLFormatImmutable = 4,
    kGLFormatDepth = 8,
    kGLFormatStencil = 16,
    kGLFormatFloat = 32,
    kGLFormatHalf = 64,
    kGLFormatInteger = 128,
};

/// One row of the GL texture format table.
struct GLFormatDescGLES
{
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    uint32_t flags;
    uint32_t swizzle;
};

/// The process-wide fixed tables.
struct GLConstantTablesGLES
{
    GLenum compareFunction[kFuncCount];
    GLenum stencilOperation[kStencilOpCount];
    GLenum blendFactor[kBlendModeCount];
    GLenum blendEquation[kBlendOpCount];
    GLenum shaderStage[6];
    const char* shaderStageText[6];
    GLenum topology[kPrimitiveTypeCount];
    GLenum drawBuffer[11];
    GLenum minFilter[2][3]; ///< [with mipmaps][filter]
    GLenum magFilter[3];
    GLenum wrapMode[2];
    GLbitfield blitMask[4];
    GLenum enableCap[kGLEnableCapCount];
    GLbitfield memoryBarrier[13];
    /// The key parts of a vertex type: the type code of the attribute format key.
    uint8_t vertexTypeKey[kGLVertexFormatCount];
    GLenum swizzle[9][4];
    /// The sRGB twin of each format row.
    uint8_t srgbTwin[kGLFormatCount];
};

/// The fixed tables (built once, thread-safe).
const GLConstantTablesGLES& GetGLConstantTables();
/// The shader stage of a GL shader type, kGLInvalidEnum when unknown.
GLenum ShaderStageFromGLShaderType(GLenum shaderType);

/// The tables of one dispatch object, filled from the caps of its context.
struct GLEnumTablesGLES
{
    /// [0] draw framebuffer, [1] read framebuffer, then the texture target of dimension 2, 3 and 4.
    GLenum targets[kGLTargetTableSize];
    GLFormatDescGLES formats[kGLFormatCount];
    uint32_t textureFormatRow[kTextureFormatCount];
    uint32_t renderTextureFormatRow[kRenderTextureFormatCount];
    uint32_t depthFormatRow[3];
    GLenum vertexType[kGLVertexFormatCount];
    GLenum bufferTarget[kGLBufferTargetCount];
    GLenum labelKind[kGLLabelKindCount];

    /// Fills every table from `caps` at `level`.
    void Init(const GraphicsCaps& caps, int level);

    /// The format row of a render-texture format (with its sRGB twin when asked), 0xFFFFFFFF when none;
    /// formats outside the table give 0xFFFFFFFF.
    uint32_t RenderTextureFormatRow(int format, bool sRGB) const;
};
