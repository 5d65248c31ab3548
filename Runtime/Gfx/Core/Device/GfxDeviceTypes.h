// The small types of the device interface: renderer identifiers, the enumerations state descriptors and draws
// use, texture IDs, integer rectangles and the handles of records that other code owns.
#pragma once

#include <cstdint>

/// The renderer a device runs on.
enum GfxDeviceRenderer : int32_t
{
    kGfxRendererNone = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,
};

/// Depth and stencil comparisons; 0 turns the test off (compares as always).
enum CompareFunction : uint8_t
{
    kFuncDisabled = 0,
    kFuncNever = 1,
    kFuncLess = 2,
    kFuncEqual = 3,
    kFuncLEqual = 4,
    kFuncGreater = 5,
    kFuncNotEqual = 6,
    kFuncGEqual = 7,
    kFuncAlways = 8,
    kFuncCount = 9,
};

enum StencilOp : uint8_t
{
    kStencilOpKeep = 0,
    kStencilOpZero = 1,
    kStencilOpReplace = 2,
    kStencilOpIncrSat = 3,
    kStencilOpDecrSat = 4,
    kStencilOpInvert = 5,
    kStencilOpIncrWrap = 6,
    kStencilOpDecrWrap = 7,
    kStencilOpCount = 8,
};

/// Blend factors.
enum BlendMode : uint8_t
{
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcColor = 3,
    kBlendOneMinusDstColor = 4,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcColor = 6,
    kBlendDstAlpha = 7,
    kBlendOneMinusDstAlpha = 8,
    kBlendSrcAlphaSaturate = 9,
    kBlendOneMinusSrcAlpha = 10,
    kBlendModeCount = 11,
};

/// Blend operations: 0-4 the basic ones, 5-20 logical operations, 21-35 the advanced equations.
enum BlendOp : uint8_t
{
    kBlendOpAdd = 0,
    kBlendOpSub = 1,
    kBlendOpRevSub = 2,
    kBlendOpMin = 3,
    kBlendOpMax = 4,
    kBlendOpFirstLogical = 5,
    kBlendOpFirstAdvanced = 21,
    kBlendOpLastAdvanced = 35,
    kBlendOpCount = 36,
};

enum CullMode : int32_t
{
    kCullUnknown = -1,
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
};

/// Primitive topologies of draws, immediate mode and batching.
enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
    kPrimitiveTypeCount = 6,
};

/// Texture dimension codes that the device layer itself reads.
enum TextureDimension : int32_t
{
    kTexDimNone = 0,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDimAny = 5,
};

/// Device texture identifier: handed out by CreateTextureID, never reused; 0 is none.
using TextureID = int32_t;
/// Compute buffer identifier; 0 is none.
using ComputeBufferID = uint32_t;
/// Opaque compute program of the device that made it; 0 is none.
using ComputeProgramHandle = uint64_t;
/// Fence of one queued asynchronous upload: the request and the completion count it was queued at.
struct AsyncUploadRequest;
struct AsyncUploadFence
{
    AsyncUploadRequest* request = nullptr;
    int32_t fenceValue = 0;
};

// Numberings owned by the texture and shader code; the device layer carries them.
using TextureFormat = int32_t;
using RenderTextureFormat = int32_t;
using DepthBufferFormat = int32_t;
using TextureFilterMode = int32_t;
using TextureWrapMode = int32_t;
using TextureColorSpace = int32_t;
using TextureUsageMode = int32_t;
using ShaderType = int32_t;
using ShaderGpuProgramType = int32_t;
using GfxBufferMode = int32_t;
using GfxBufferLabel = int32_t;
using ImmediateShape = int32_t;

/// An integer rectangle: origin and size in pixels.
struct RectInt
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const RectInt& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

/// Tile size of a sparse texture.
struct SparseTextureInfo
{
    int32_t tileWidth = 1;
    int32_t tileHeight = 1;
};

// Records of other parts of the renderer that cross the interface by pointer or reference.
class ShaderPropertySheet;
class GpuProgram;
class GpuProgramParameters;
namespace Lumenkit
{
class SubProgram;
}
using SubProgram = Lumenkit::SubProgram;
class GfxBuffer;
class IndexBuffer;
class VertexBuffer;
class VertexDeclaration;
class VertexChannelMap;
class DynamicVBO;
class GPUSkinPoseBuffer;
class ThreadSharedObject;
struct VertexChannelsInfo;
struct VertexStreamSource;
struct VertexBufferData;
struct DrawBuffersRange;
struct CreateGpuProgramOutput;
struct ImageReference;
struct FramePresentInfo;
struct ComputeShaderKernel;
struct ComputeShaderParam;
struct ConstantBufferHandle;
struct JobFence;
struct Vector3f;

namespace GfxDeviceAsyncCommand
{
struct Arg;
using Func = void (*)(Arg* argument);
} // namespace GfxDeviceAsyncCommand
