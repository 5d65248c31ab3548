/*
 * Translates the engine's small integer indices into GL enums and format descriptions. Tables that
 * are the same for every context are built once and shared; those that depend on the caps and
 * level are filled per object by Init. Texture, render texture and depth formats go through two
 * steps: a format index gives a row number, and the row holds the GL internal format, client
 * format, type, flags and swizzle pattern. Row numbers are written as literals in several places,
 * so the row list, the index tables and the sRGB twin list must be changed together.
 */
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLEnumTables.h"

#include <cstring>

namespace
{
// Fills the tables by position, so the order of each list is its meaning: inserting an entry
// shifts every index after it. Each memcpy takes its size from the local list, so the member it
// fills must be at least that large. Entries not written stay zero.
GLConstantTablesGLES BuildConstantTables()
{
    GLConstantTablesGLES t{};
    // Index 0 and index 8 both give GL_ALWAYS, so a zero value compares as a test that passes.
    const GLenum compare[kFuncCount] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    std::memcpy(t.compareFunction, compare, sizeof(compare));
    const GLenum stencil[kStencilOpCount] = {GL_KEEP,   GL_ZERO,   GL_REPLACE,   GL_INCR,
                                             GL_DECR,   GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    std::memcpy(t.stencilOperation, stencil, sizeof(stencil));
    const GLenum factors[kBlendModeCount] = {GL_ZERO,
                                             GL_ONE,
                                             GL_DST_COLOR,
                                             GL_SRC_COLOR,
                                             GL_ONE_MINUS_DST_COLOR,
                                             GL_SRC_ALPHA,
                                             GL_ONE_MINUS_SRC_COLOR,
                                             GL_DST_ALPHA,
                                             GL_ONE_MINUS_DST_ALPHA,
                                             GL_SRC_ALPHA_SATURATE,
                                             GL_ONE_MINUS_SRC_ALPHA};
    std::memcpy(t.blendFactor, factors, sizeof(factors));
    const GLenum basic[5] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    const GLenum advanced[15] = {GL_MULTIPLY_KHR,   GL_SCREEN_KHR,     GL_OVERLAY_KHR,        GL_DARKEN_KHR,
                                 GL_LIGHTEN_KHR,    GL_COLORDODGE_KHR, GL_COLORBURN_KHR,      GL_HARDLIGHT_KHR,
                                 GL_SOFTLIGHT_KHR,  GL_DIFFERENCE_KHR, GL_EXCLUSION_KHR,      GL_HSL_HUE_KHR,
                                 GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR};
    // Three ranges: 0 to 4 are the basic equations, the gap up to kBlendOpFirstAdvanced has no GL
    // counterpart and gets the invalid marker, and the rest are the KHR equations. The literal 21
    // has to equal kBlendOpFirstAdvanced; index 21 then reads advanced[0], GL_MULTIPLY_KHR, and
    // index 35 reads advanced[14], GL_HSL_LUMINOSITY_KHR.
    for (int i = 0; i < kBlendOpCount; ++i)
        t.blendEquation[i] = i < 5 ? basic[i] : (i < kBlendOpFirstAdvanced ? kGLInvalidEnum : advanced[i - 21]);
    const GLenum stages[6] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                              GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};
    std::memcpy(t.shaderStage, stages, sizeof(stages));
    const char* const stageTexts[6] = {"vertex shader",          "tessellation control shader",
                                       "tessellation evaluation shader", "geometry evaluation shader",
                                       "fragment evaluation shader",     "compute evaluation shader"};
    for (int i = 0; i < 6; ++i)
        t.shaderStageText[i] = stageTexts[i];
    // Index 2 has no GL primitive here, so a caller has to handle kGLInvalidEnum before drawing.
    const GLenum topology[kPrimitiveTypeCount] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, kGLInvalidEnum,
                                                  GL_LINES,     GL_LINE_STRIP,     GL_POINTS};
    std::memcpy(t.topology, topology, sizeof(topology));
    // Colour attachments start at entry 3, after none, the invalid marker and the back buffer:
    // entry 5 is GL_COLOR_ATTACHMENT2. GL numbers the attachments consecutively, which allows the
    // addition in the loop below.
    t.drawBuffer[0] = GL_NONE;
    t.drawBuffer[1] = kGLInvalidEnum;
    t.drawBuffer[2] = GL_BACK;
    for (int i = 0; i < 8; ++i)
        t.drawBuffer[3 + i] = GL_COLOR_ATTACHMENT0 + GLenum(i);
    // The first index of minFilter tells whether mip levels are used, the second is the filter
    // mode. Mode 2 blends between mip levels, so it has no enum in the row without mips; for
    // magnification, which does not use mips, it equals plain linear.
    const GLenum minNoMips[3] = {GL_NEAREST, GL_LINEAR, kGLInvalidEnum};
    const GLenum minMips[3] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    std::memcpy(t.minFilter[0], minNoMips, sizeof(minNoMips));
    std::memcpy(t.minFilter[1], minMips, sizeof(minMips));
    const GLenum mag[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
    std::memcpy(t.magFilter, mag, sizeof(mag));
    t.wrapMode[0] = GL_REPEAT;
    t.wrapMode[1] = GL_CLAMP_TO_EDGE;
    t.blitMask[0] = GL_COLOR_BUFFER_BIT;
    t.blitMask[1] = GL_DEPTH_BUFFER_BIT;
    t.blitMask[2] = GL_STENCIL_BUFFER_BIT;
    t.blitMask[3] = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    // The list holds desktop and ES capabilities together, whatever the context supports, so an
    // entry here does not mean that glEnable accepts it.
    const GLenum caps[kGLEnableCapCount] = {GL_BLEND,
                                            GL_COLOR_LOGIC_OP,
                                            GL_CULL_FACE,
                                            GL_DEBUG_OUTPUT,
                                            GL_DEBUG_OUTPUT_SYNCHRONOUS,
                                            GL_DEPTH_CLAMP,
                                            GL_DEPTH_TEST,
                                            GL_DITHER,
                                            GL_FRAMEBUFFER_SRGB,
                                            GL_LINE_SMOOTH,
                                            GL_MULTISAMPLE,
                                            GL_POLYGON_OFFSET_FILL,
                                            GL_POLYGON_OFFSET_LINE,
                                            GL_POLYGON_OFFSET_POINT,
                                            GL_POLYGON_SMOOTH,
                                            GL_PRIMITIVE_RESTART,
                                            GL_PRIMITIVE_RESTART_FIXED_INDEX,
                                            GL_RASTERIZER_DISCARD,
                                            GL_SAMPLE_ALPHA_TO_COVERAGE,
                                            GL_SAMPLE_ALPHA_TO_ONE,
                                            GL_SAMPLE_COVERAGE,
                                            GL_SAMPLE_SHADING,
                                            GL_SAMPLE_MASK,
                                            GL_SCISSOR_TEST,
                                            GL_STENCIL_TEST,
                                            GL_TEXTURE_CUBE_MAP_SEAMLESS,
                                            GL_PROGRAM_POINT_SIZE};
    std::memcpy(t.enableCap, caps, sizeof(caps));
    // These are bits, not enums: several entries can be combined with OR into one glMemoryBarrier
    // call.
    const GLbitfield barriers[13] = {GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,
                                     GL_UNIFORM_BARRIER_BIT,             GL_TEXTURE_FETCH_BARRIER_BIT,
                                     GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
                                     GL_PIXEL_BUFFER_BARRIER_BIT,        GL_TEXTURE_UPDATE_BARRIER_BIT,
                                     GL_BUFFER_UPDATE_BARRIER_BIT,       GL_FRAMEBUFFER_BARRIER_BIT,
                                     GL_TRANSFORM_FEEDBACK_BARRIER_BIT,  GL_ATOMIC_COUNTER_BARRIER_BIT,
                                     GL_SHADER_STORAGE_BARRIER_BIT};
    std::memcpy(t.memoryBarrier, barriers, sizeof(barriers));
    // Vertex types in the key: float 0, half 1, unsigned byte 3, byte 2, unsigned int 4 (bits 4-6).
    const uint8_t typeKeys[kGLVertexFormatCount] = {0, 1, 3, 2, 4};
    std::memcpy(t.vertexTypeKey, typeKeys, sizeof(typeKeys));
    // Each pattern lists the sources for red, green, blue and alpha, and its index is the last
    // argument of the format rows below. Pattern 4 changes nothing, 3 forces alpha to one, 6 swaps
    // red and blue, and 7 delivers the stored red channel as alpha.
    const GLenum swizzle[9][4] = {{GL_ZERO, GL_ZERO, GL_ZERO, GL_ONE},   {GL_RED, GL_ZERO, GL_ZERO, GL_ONE},
                                  {GL_RED, GL_GREEN, GL_ZERO, GL_ONE},   {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
                                  {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, {GL_BLUE, GL_GREEN, GL_RED, GL_ONE},
                                  {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA}, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED},
                                  {GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE}};
    std::memcpy(t.swizzle, swizzle, sizeof(swizzle));
    // Starts with each row as its own twin, so a row without an sRGB form, or one that is already
    // sRGB, maps to itself. The entries are bytes, so row numbers have to stay below 256.
    for (int i = 0; i < kGLFormatCount; ++i)
        t.srgbTwin[i] = uint8_t(i);
    // Lists the linear rows whose sRGB form is the next row: 3 becomes 4 and 61 becomes 62. Row 47
    // is absent because row 48 is a different format, and 57 and 59 are absent because the rows
    // after them are signed variants.
    for (int linear : {1, 3, 5, 7, 9, 33, 35, 37, 39, 41, 43, 45, 49, 51, 53, 55, 61, 63, 65, 67, 69, 71})
        t.srgbTwin[linear] = uint8_t(linear + 1);
    return t;
}

/// The rows of the GL texture format table for the caps of one context.
void FillFormatRows(GLFormatDescGLES* rows, const GraphicsCaps& caps, int level)
{
    const GraphicsCapsGLES& gles = caps.gles;
    // Added to the flags of nearly every row, so that texture storage support is recorded with the
    // format.
    const uint32_t S = gles.hasTextureStorage ? kGLFormatImmutable : 0u;
    // False for level 1 without texture storage, where the sRGB and BGRA values below use unsized
    // internal formats.
    const bool sized = level != 1 || gles.hasTextureStorage;
    const bool sRGB = gles.hasSRGBTextures;
    const bool sRGBc = gles.hasSRGBCompressedFormats;
    const bool sPV = gles.hasPVRTCSRGB;
    const int swz = gles.textureSwizzle;
    // Without sRGB support the sRGB rows fall back to the linear format, so they stay usable but
    // sample without conversion.
    const GLenum srgbRGBInternal = sRGB ? (sized ? GL_SRGB8 : GL_SRGB_EXT) : (sized ? GL_RGB8 : GL_RGB);
    // An unsized sRGB upload needs the client format to equal the internal format. At level 1
    // without storage row 2 therefore becomes GL_SRGB_EXT for both; at level 2 it is GL_SRGB8 with
    // GL_RGB.
    const GLenum srgbRGBFormat = sRGB && !sized ? GL_SRGB_EXT : GL_RGB;
    const GLenum srgbRGBAInternal = sRGB ? (sized ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT) : (sized ? GL_RGBA8 : GL_RGBA);
    const GLenum srgbRGBAFormat = sRGB && !sized ? GL_SRGB_ALPHA_EXT : GL_RGBA;
    const bool desktop = level >= 6 && level <= 13;
    GLenum bgraInternal;
    GLenum bgraFormat;
    if (swz == 1)
    {
        // With mode 1 the client data is described as BGRA. Desktop GL stores it in a GL_RGBA8
        // texture, while ES needs a BGRA internal format, sized if texture storage is available.
        bgraInternal = desktop ? GL_RGBA8 : (gles.hasTextureStorage ? GL_BGRA8_EXT : GL_BGRA_EXT);
        bgraFormat = GL_BGRA_EXT;
    }
    else
    {
        // In the other modes the data goes up as RGBA, and pattern 6 in the row describes the
        // exchange of red and blue.
        bgraInternal = sized ? GL_RGBA8 : GL_RGBA;
        bgraFormat = GL_RGBA;
    }
    const GLenum srgb8Alpha = sized ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT;
    // The OES half-float enum has a different value from the core one, so the two cannot be
    // interchanged.
    const GLenum halfType = level == 1 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    // Used by the 16-bit depth row and again as the fallback when there is no 24-bit depth.
    const GLenum depth16 = gles.hasNVDepthNonLinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    const bool packed = gles.hasPackedDepthStencil;

    // The arguments after the index are internal format, client format, data type, flags and
    // swizzle pattern. No bounds check is made: the highest index written is 72, so the array must
    // hold at least 73 rows.
    auto row = [&rows](int index, GLenum internal, GLenum format, GLenum type, uint32_t flags, uint32_t swizzle) {
        rows[index] = GLFormatDescGLES{internal, format, type, flags, swizzle};
    };
    // The empty row: format indices with no GL equivalent point here and read zeros.
    row(0, 0, 0, 0, 0, 0);
    row(1, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, S, 3);
    row(2, srgbRGBInternal, srgbRGBFormat, GL_UNSIGNED_BYTE, S, 3);
    row(3, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, S, 4);
    row(4, srgbRGBAInternal, srgbRGBAFormat, GL_UNSIGNED_BYTE, S, 4);
    row(5, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, S, 5);
    row(6, srgbRGBInternal, srgbRGBFormat, GL_UNSIGNED_BYTE, S, 5);
    row(7, bgraInternal, bgraFormat, GL_UNSIGNED_BYTE, S, 6);
    row(8, srgbRGBAInternal, bgraFormat, GL_UNSIGNED_BYTE, S, 6);
    row(9, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, S, 8);
    row(10, srgb8Alpha, GL_RGBA, GL_UNSIGNED_BYTE, S, 8);
    row(11, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, S, 4);
    row(12, GL_R8, GL_RED, GL_UNSIGNED_BYTE, S, 1);
    // In mode 2 alpha is stored in a red texture and pattern 7 returns it as alpha; in the other
    // modes the row uses GL_ALPHA itself.
    row(13, swz == 2 ? GL_R8 : GL_ALPHA, swz == 2 ? GL_RED : GL_ALPHA, GL_UNSIGNED_BYTE,
        level != 1 && gles.hasTextureStorage && swz != 0 ? kGLFormatImmutable : 0u, 7);
    row(14, GL_R16_EXT, GL_RED, GL_UNSIGNED_SHORT, S, 7);
    row(15, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, S, 3);
    row(16, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, S, 4);
    row(17, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S, 4);
    row(18, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S, 6);
    row(19, GL_R16F, GL_RED, halfType, S | kGLFormatHalf, 1);
    row(20, GL_RG16F, GL_RG, halfType, S | kGLFormatHalf, 2);
    row(21, GL_RGBA16F, GL_RGBA, halfType, S | kGLFormatHalf, 4);
    row(22, GL_R32F, GL_RED, GL_FLOAT, S | kGLFormatFloat, 1);
    row(23, GL_RG32F, GL_RG, GL_FLOAT, S | kGLFormatFloat, 2);
    row(24, GL_RGB32F, GL_RGB, GL_FLOAT, S | kGLFormatFloat, 3);
    row(25, GL_RGBA32F, GL_RGBA, GL_FLOAT, S | kGLFormatFloat, 4);
    row(26, GL_R32I, GL_RED_INTEGER, GL_INT, S | kGLFormatInteger, 1);
    row(27, GL_RG32I, GL_RG_INTEGER, GL_INT, S | kGLFormatInteger, 2);
    row(28, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, S | kGLFormatInteger, 4);
    row(29, depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, S | kGLFormatDepth, 4);
    // Without packed depth-stencil the 24-bit depth row takes 32-bit unsigned client data, which GL accepts
    // for GL_DEPTH_COMPONENT24; the 16-bit fallback keeps 16-bit data.
    const GLenum depth24 = gles.has24BitDepth ? GL_DEPTH_COMPONENT24 : depth16;
    row(30, packed ? GL_DEPTH24_STENCIL8 : depth24, packed ? GL_DEPTH_STENCIL : GL_DEPTH_COMPONENT,
        packed ? GL_UNSIGNED_INT_24_8 : (gles.has24BitDepth ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT),
        S | kGLFormatDepth | kGLFormatStencil, 4);
    row(31, GL_STENCIL_INDEX8, 0, 0, S | kGLFormatStencil, 4);
    row(32, GL_COVERAGE_COMPONENT4_NV, 0, 0, S, 4);
    // Compressed rows leave client format and type at 0, since glCompressedTexImage2D has no such
    // data type and is described by the internal format. The ETC and EAC rows, 49 to 60, carry one
    // more flag than the others.
    const uint32_t C = S | kGLFormatCompressed;
    const uint32_t B = S | kGLFormatCompressed | kGLFormatBlockCompressed;
    row(33, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, C, 3);
    // The fallback keeps the row valid without compressed sRGB support, so the twin lookup needs
    // no caps check. The PVRTC rows do the same with their own cap.
    row(34, sRGBc ? GL_COMPRESSED_SRGB_S3TC_DXT1_EXT : GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, C, 3);
    row(35, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, C, 4);
    row(36, sRGBc ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT : GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, C, 4);
    row(37, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, C, 4);
    row(38, sRGBc ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, C, 4);
    row(39, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, C, 3);
    row(40, sPV ? GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT : GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, C, 3);
    row(41, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, C, 3);
    row(42, sPV ? GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT : GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, C, 3);
    row(43, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, C, 4);
    row(44, sPV ? GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT : GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, C, 4);
    row(45, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, C, 4);
    row(46, sPV ? GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT : GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, C, 4);
    row(47, GL_ATC_RGB_AMD, 0, 0, C, 3);
    row(48, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, C, 4);
    // At level 1 rows 49 and 50 are both ETC1, which has no sRGB form, so asking for the twin
    // changes nothing there.
    row(49, level == 1 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_RGB8_ETC2, 0, 0, B, 3);
    row(50, level == 1 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_SRGB8_ETC2, 0, 0, B, 3);
    row(51, GL_COMPRESSED_RGB8_ETC2, 0, 0, B, 3);
    row(52, GL_COMPRESSED_SRGB8_ETC2, 0, 0, B, 3);
    row(53, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, B, 4);
    row(54, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, B, 4);
    row(55, GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, B, 4);
    row(56, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 0, 0, B, 4);
    row(57, GL_COMPRESSED_R11_EAC, 0, 0, B, 1);
    row(58, GL_COMPRESSED_SIGNED_R11_EAC, 0, 0, B, 1);
    row(59, GL_COMPRESSED_RG11_EAC, 0, 0, B, 2);
    row(60, GL_COMPRESSED_SIGNED_RG11_EAC, 0, 0, B, 2);
    const GLenum astcLinear[6] = {GL_COMPRESSED_RGBA_ASTC_4x4_KHR,   GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
                                  GL_COMPRESSED_RGBA_ASTC_6x6_KHR,   GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
                                  GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR};
    const GLenum astcSRGB[6] = {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR,   GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR,
                                GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR,   GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR,
                                GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR};
    // Linear and sRGB forms alternate to keep the twin rule of "next row": for i = 2 the 6x6 block
    // size fills rows 65 and 66.
    for (int i = 0; i < 6; ++i)
    {
        row(61 + 2 * i, astcLinear[i], 0, 0, C, 4);
        row(62 + 2 * i, astcSRGB[i], 0, 0, C, 4);
    }
}

// Indexed by texture format; row 0 marks an index without a GL format. Indices 48 to 53 and 54 to
// 59 lead to the same six ASTC rows, 61 to 71 in steps of two. The entries name linear rows where
// a pair exists.
constexpr uint32_t kTextureFormatRows[kTextureFormatCount] = {
    0,  13, 18, 1,  3,  9,  25, 15, 5,  14, 33, 35, 37, 17, 7,  19, 20, 21, 22, 23, 25,
    0,  0,  24, 0,  0,  0,  0,  0,  0,  39, 43, 41, 45, 49, 47, 48, 0,  0,  0,  0,  57,
    58, 59, 60, 51, 53, 55, 61, 63, 65, 67, 69, 71, 61, 63, 65, 67, 69, 71, 0,  0};
// Differs from row 0: this value is not a usable index, so it has to be tested before any table is
// read with it.
constexpr uint32_t kNoFormatRow = 0xFFFFFFFFu;
constexpr uint32_t kRenderTextureFormatRows[kRenderTextureFormatCount] = {
    3, 0, 21, 0, 15, 17, 16, 0, 11, 0, 0, 25, 23, 20, 22, 19, 12, 28, 27, 26, 7, kNoFormatRow};
} // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. The
// language makes this initialization safe between threads, and no GL context is needed for it.
const GLConstantTablesGLES& GetGLConstantTables()
{
    static const GLConstantTablesGLES s_Tables = BuildConstantTables();
    return s_Tables;
}

// Reverse lookup in the shaderStage table: GL_FRAGMENT_SHADER gives 4. An unknown type gives
// kGLInvalidEnum, which must not be used as a stage index.
GLenum ShaderStageFromGLShaderType(GLenum shaderType)
{
    const GLConstantTablesGLES& tables = GetGLConstantTables();
    for (GLenum stage = 0; stage < 6; ++stage)
        if (tables.shaderStage[stage] == shaderType)
            return stage;
    return kGLInvalidEnum;
}

// Fills the tables that depend on the context, so it has to run before the lookups and again if
// the caps or the level change.
void GLEnumTablesGLES::Init(const GraphicsCaps& caps, int level)
{
    const GraphicsCapsGLES& gles = caps.gles;
    const bool separate = gles.hasSeparateReadDrawFramebuffers;
    // Without separate framebuffer bindings both entries are GL_FRAMEBUFFER, so binding through
    // one also replaces what was bound through the other.
    targets[0] = separate ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    targets[1] = separate ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
    targets[2] = GL_TEXTURE_2D;
    targets[3] = caps.has3DTextures ? GL_TEXTURE_3D : kGLInvalidEnum;
    targets[4] = GL_TEXTURE_CUBE_MAP;

    FillFormatRows(formats, caps, level);
    // The size comes from the member, not the source, so both arrays must have the same element
    // type and count.
    std::memcpy(textureFormatRow, kTextureFormatRows, sizeof(textureFormatRow));
    std::memcpy(renderTextureFormatRow, kRenderTextureFormatRows, sizeof(renderTextureFormatRow));
    // Depth choice 0 leads to the empty row, 1 to the 16-bit row and 2 to the 24-bit one.
    depthFormatRow[0] = 0;
    depthFormatRow[1] = 29;
    depthFormatRow[2] = 30;

    // Same index order as vertexTypeKey, which differs from the order of the keys: index 2 is
    // unsigned byte with key 3, index 3 is byte with key 2.
    vertexType[0] = GL_FLOAT;
    vertexType[1] = level == 1 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    vertexType[2] = GL_UNSIGNED_BYTE;
    vertexType[3] = GL_BYTE;
    vertexType[4] = GL_UNSIGNED_INT;

    const GLenum buffers[kGLBufferTargetCount] = {
        GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER,           GL_COPY_WRITE_BUFFER,        GL_COPY_READ_BUFFER,
        GL_PIXEL_PACK_BUFFER,    GL_PIXEL_UNPACK_BUFFER,    GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
        GL_PARAMETER_BUFFER_ARB, GL_QUERY_BUFFER,           GL_UNIFORM_BUFFER,           GL_TRANSFORM_FEEDBACK_BUFFER,
        GL_SHADER_STORAGE_BUFFER, GL_ATOMIC_COUNTER_BUFFER};
    std::memcpy(bufferTarget, buffers, sizeof(buffers));

    // The first six object kinds have different enums in GL_KHR_debug and GL_EXT_debug_label, so
    // they must match the label function in use. The kinds from index 6 on are the same for both.
    if (gles.hasKHRDebug)
    {
        const GLenum kinds[6] = {GL_BUFFER, GL_SHADER, GL_PROGRAM, GL_VERTEX_ARRAY, GL_QUERY, GL_PROGRAM_PIPELINE};
        std::memcpy(labelKind, kinds, sizeof(kinds));
    }
    else
    {
        const GLenum kinds[6] = {GL_BUFFER_OBJECT_EXT, GL_SHADER_OBJECT_EXT, GL_PROGRAM_OBJECT_EXT,
                                 GL_VERTEX_ARRAY_OBJECT_EXT, GL_QUERY_OBJECT_EXT, GL_PROGRAM_PIPELINE_OBJECT_EXT};
        std::memcpy(labelKind, kinds, sizeof(kinds));
    }
    labelKind[6] = GL_TRANSFORM_FEEDBACK;
    labelKind[7] = GL_SAMPLER;
    labelKind[8] = GL_TEXTURE;
    labelKind[9] = GL_RENDERBUFFER;
    labelKind[10] = GL_FRAMEBUFFER;
}

uint32_t GLEnumTablesGLES::RenderTextureFormatRow(int format, bool sRGB) const
{
    // Covers negative values as well, so any integer may be passed in.
    if (format < 0 || format >= kRenderTextureFormatCount)
        return kNoFormatRow;
    const uint32_t row = renderTextureFormatRow[format];
    // The marker has to leave here, because as an index it would read far outside srgbTwin.
    if (row == kNoFormatRow || !sRGB)
        return row;
    // Format 0 with sRGB goes from row 3 to row 4; format 2 stays at row 21, which is its own
    // twin.
    return GetGLConstantTables().srgbTwin[row];
}
