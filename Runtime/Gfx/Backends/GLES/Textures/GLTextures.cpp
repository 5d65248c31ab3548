// Textures on the dispatch object: storage allocation with the mip count each format allows, level and
// sub-rectangle uploads checked against the bytes the level needs, sampling, swizzles, mipmaps and deletion.
#include <algorithm>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/PowerOfTwo.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

namespace
{

// Channel count of a client pixel format, the factor PixelBytes multiplies by. Anything not listed
// counts as four, so a new format with fewer channels needs a case here, or its levels are
// computed too large and correct uploads are refused.
int Components(GLenum format)
{
    switch (format)
    {
    case GL_RED:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_RED_INTEGER:
    case GL_DEPTH_COMPONENT:
        return 1;
    case GL_RG:
    case GL_RG_INTEGER:
    case GL_LUMINANCE_ALPHA:
        return 2;
    case GL_RGB:
    case GL_SRGB_EXT:
    case GL_RGB_INTEGER:
        return 3;
    default:
        return 4;
    }
}

/// Bytes of one pixel of client data, from the format and type of a row.
size_t PixelBytes(GLenum format, GLenum type)
{
    // The packed types hold a whole pixel in one value, so they return before the channel count
    // matters: GL_RGB with GL_UNSIGNED_SHORT_5_6_5 is 2 bytes, not 3 * 2.
    switch (type)
    {
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_4_4_4_4:
        return 2;
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_24_8:
        return 4;
    case GL_UNSIGNED_BYTE:
    case GL_BYTE:
        return size_t(Components(format));
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_HALF_FLOAT:
    case GL_HALF_FLOAT_OES:
        return 2 * size_t(Components(format));
    // Any type left over is sized at four bytes per channel, so GL_RGBA with GL_FLOAT gives 16.
    default:
        return 4 * size_t(Components(format));
    }
}

// Blocks along one side, rounded up so that a partly covered block counts whole: 10 texels in
// blocks of 4 give (10 + 3) / 4 = 3. A size of 0 is raised to 1, so the result is at least one
// block.
size_t Blocks(int size, int block)
{
    return size_t((std::max(size, 1) + block - 1) / block);
}

/// Bytes of one compressed 2D level; 0 for an unknown internal format.
size_t CompressedLevelSize(GLenum internal, int w, int h)
{
    switch (internal)
    {
    case GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG:
    case GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG:
    case GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT:
        // PVRTC levels have a minimum stored size, hence the clamps: a 4x4 level at 2 bits per
        // pixel is counted as 16x8, 32 bytes.
        return size_t(std::max(w, 16)) * size_t(std::max(h, 8)) / 4;
    case GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG:
    case GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG:
    case GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT:
        // At 4 bits per pixel the minimum is 8x8, which again comes to 32 bytes.
        return size_t(std::max(w, 8)) * size_t(std::max(h, 8)) / 2;
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
    case GL_COMPRESSED_SRGB_S3TC_DXT1_EXT:
    case GL_ETC1_RGB8_OES:
    case GL_COMPRESSED_RGB8_ETC2:
    case GL_COMPRESSED_SRGB8_ETC2:
    case GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2:
    case GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2:
    case GL_COMPRESSED_R11_EAC:
    case GL_COMPRESSED_SIGNED_R11_EAC:
    case GL_ATC_RGB_AMD:
        // These formats store a 4x4 block in 8 bytes: a 16x16 level takes 4 * 4 * 8 = 128, and a
        // 1x1 level still takes 8.
        return Blocks(w, 4) * Blocks(h, 4) * 8;
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT:
    case GL_COMPRESSED_RGBA8_ETC2_EAC:
    case GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC:
    case GL_COMPRESSED_RG11_EAC:
    case GL_COMPRESSED_SIGNED_RG11_EAC:
    case GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD:
        return Blocks(w, 4) * Blocks(h, 4) * 16;
    default:
        break;
    }
    // An ASTC block is 16 bytes whatever its footprint, so the table needs just the side of the
    // block, shared by the linear and the sRGB name. With 6x6 blocks a 100x50 level takes 17 * 9 *
    // 16 = 2448 bytes.
    static const struct
    {
        GLenum linear;
        GLenum srgb;
        int block;
    } kASTC[] = {{GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, 4},
                 {GL_COMPRESSED_RGBA_ASTC_5x5_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, 5},
                 {GL_COMPRESSED_RGBA_ASTC_6x6_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, 6},
                 {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, 8},
                 {GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, 10},
                 {GL_COMPRESSED_RGBA_ASTC_12x12_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 12}};
    for (const auto& astc : kASTC)
        if (internal == astc.linear || internal == astc.srgb)
            return Blocks(w, astc.block) * Blocks(h, astc.block) * 16;
    return 0;
}

/// The smallest side of a level of a row (the block rule of allocation).
int SmallestLevelSide(int row, uint32_t flags, int dimension)
{
    // The rows are picked by their index in the format table, not by a flag, so moving rows in
    // that table changes the mip counts AllocateTexture hands out.
    if (row == 39 || row == 40 || row == 43 || row == 44)
        return 16;
    if (row == 41 || row == 42 || row == 45 || row == 46)
        return dimension == kTexDim2D ? 8 : 16;
    return (flags & kGLFormatBlockCompressed) != 0 ? 4 : 1;
}

// Logs and nothing more: the caller still has to return its own failure value.
void RefuseTexture(const std::string& text)
{
    ErrorString(text);
}
} // namespace

// Bytes of client data one level needs, or 0 when the arguments are out of range or the row has no
// client format. TexImage and TexSubImage check their data against it, and AllocateTexture passes
// it to GL for compressed levels.
size_t GLDispatchGLES::TextureLevelSize(int format, int width, int height, int depth) const
{
    // The cast makes a negative format a huge number, so one comparison covers both ends of the
    // table.
    if (uint32_t(format) >= uint32_t(kGLFormatCount) || width < 0 || height < 0 || depth < 0)
        return 0;
    const GLFormatDescGLES& row = m_Tables->formats[format];
    // Compressed rows are sized in whole blocks for one slice and then multiplied by the depth,
    // where 0 counts as 1.
    if ((row.flags & kGLFormatCompressed) != 0)
        return CompressedLevelSize(row.internalFormat, width, height) * size_t(std::max(depth, 1));
    if (row.format == 0)
        return 0;
    // The product is formed in size_t, so large levels do not overflow int. A 64x32 level of
    // GL_RGBA bytes gives 4 * 64 * 32 = 8192; a width or height of 0 gives 0 here, unlike the
    // compressed path.
    return PixelBytes(row.format, row.type) * size_t(width) * size_t(height) * size_t(std::max(depth, 1));
}

// The name starts at 0, so 0 comes back if GL writes nothing. GL gives the name its texture type
// at the first bind, which AllocateTexture does.
GLuint GLDispatchGLES::GenTexture()
{
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    return name;
}

// The mip count from AllocateTexture is dropped here. When the allocation is refused the generated
// name is returned all the same, without storage, and the caller still has to delete it.
GLuint GLDispatchGLES::CreateTexture(int dimension, int format, int mips, int samples, int width, int height,
                                     int depth)
{
    const GLuint name = GenTexture();
    AllocateTexture(name, dimension, format, mips, samples, width, height, depth);
    return name;
}

// Gives the texture its storage and returns the mip count it settled on, which can be lower than
// the one asked for, or 0 when refused. The work goes through the active unit, whose earlier
// binding is put back at the end.
int GLDispatchGLES::AllocateTexture(GLuint name, int dimension, int format, int mips, int samples, int width,
                                    int height, int depth)
{
    // The subtraction accepts kTexDim2D and the two values after it; a smaller dimension wraps to
    // a large unsigned number and fails the same test.
    if (uint32_t(format) >= uint32_t(kGLFormatCount) || uint32_t(dimension - kTexDim2D) > 2u || width <= 0 ||
        height <= 0 || depth <= 0 || mips <= 0)
    {
        RefuseTexture(FormatString("GLDispatchGLES::AllocateTexture: format %d, dimension %d, size %dx%dx%d, %d mips "
                                   "refused",
                                   format, dimension, width, height, depth, mips));
        return 0;
    }
    const GLenum target = m_Tables->targets[dimension];
    const GLFormatDescGLES& row = m_Tables->formats[format];
    if (mips >= 2)
    {
        // Levels smaller than the block side, or past the depth's own chain, are cut off the end.
        // With a block side of 4 and depth 1, n is 1 + 2 = 3, so 9 mips of a 256x256 texture
        // become 7 and the last one is 4x4. A side of 1 leaves the count alone, and a chain
        // shorter than n falls back to one level.
        const int block = SmallestLevelSide(format, row.flags, dimension);
        const int n = 1 + FloorLog2(std::max(block, depth));
        mips = n > mips ? 1 : mips - n + 1;
    }

    // The new texture is bound before anything is asked of it: the immutability of another texture bound
    // here says nothing about this one.
    const GLuint previous = m_UnitTextures[m_ActiveUnit];
    // Both the name and the dimension are saved, because binding the old texture again needs its
    // target as well.
    const int previousDimension = m_UnitDimensions[m_ActiveUnit];
    BindTexture(name, dimension);
    if (m_Caps->gles.hasTextureStorage)
    {
        GLint immutable = 0;
        gl.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        // Immutable storage cannot be specified a second time, so a texture that already has it
        // keeps its storage and its parameters. The returned count is the one computed above, not
        // one read back from GL.
        if (immutable == 1)
        {
            if (uint32_t(previousDimension - kTexDim2D) <= 2u)
                BindTexture(previous, previousDimension);
            return mips;
        }
    }
    // GL's default minification filter reads mipmaps, which would leave a one-level texture
    // incomplete. SetTextureSampling can replace these filters later.
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mips > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (m_Caps->gles.hasTextureBaseLevel)
        gl.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // The chain may stop before 1x1, so GL is told its last level: 7 mips give a maximum level of
    // 6. Without the limit the missing levels would make the texture incomplete under a mipmap
    // filter.
    if (m_Caps->hasMipMaxLevel)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, mips - 1);

    const bool compressed = (row.flags & kGLFormatCompressed) != 0;
    // TexImage tests the same condition and must stay in step with it: storage made by
    // glTexStorage accepts sub-image uploads but no glTexImage calls. One glTexStorage2D call on
    // the cube target allocates all six faces, so no loop is needed on this path.
    if ((row.flags & kGLFormatImmutable) != 0 && gl.glTexStorage2D != nullptr)
    {
        if (dimension == kTexDim3D)
            gl.glTexStorage3D(target, mips, row.internalFormat, width, height, depth);
        else
            gl.glTexStorage2D(target, mips, row.internalFormat, width, height);
    }
    else
    {
        // At m_Level 1 the row's client format is also passed as the internal format, so the two
        // arguments match. TexImage makes the same choice, which keeps a level's format the same
        // when it is specified again.
        const GLint internal = GLint(m_Level == 1 ? row.format : row.internalFormat);
        const int faces = dimension == kTexDimCube ? 6 : 1;
        for (int face = 0; face < faces; ++face)
        {
            // The face targets are consecutive values from GL_TEXTURE_CUBE_MAP_POSITIVE_X, so face
            // 3 is the negative Y side. glTexImage2D takes these, not the cube target itself.
            const GLenum faceTarget = dimension == kTexDimCube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : target;
            // GL checks the byte count against the format and size even when no data is given, so
            // it has to be the exact level size.
            if (compressed)
                gl.glCompressedTexImage2D(faceTarget, 0, row.internalFormat, width, height, 0,
                                          GLsizei(TextureLevelSize(format, width, height, 1)), nullptr);
            else if (dimension == kTexDim3D)
                gl.glTexImage3D(target, 0, internal, width, height, depth, 0, row.format, row.type, nullptr);
            else
                gl.glTexImage2D(faceTarget, 0, compressed ? GLint(row.internalFormat) : internal, width, height, 0,
                                row.format, row.type, nullptr);
        }
        // Just level 0 has been specified so far; generating the mipmaps also defines the levels
        // below it. Compressed rows are left out, and their further levels come into being when
        // TexImage specifies them.
        if (mips >= 2 && !compressed)
            gl.glGenerateMipmap(target);
    }
    // If the unit held no texture of a known dimension there is nothing to restore, and the new
    // texture stays bound.
    if (uint32_t(previousDimension - kTexDim2D) <= 2u)
        BindTexture(previous, previousDimension);
    return mips;
}

// Uploads a whole level to the texture bound on the active unit; it takes no name and binds
// nothing, so the caller binds first. A face of -1 selects the target of the dimension, 0 to 5 a
// cube face. True means the arguments were accepted, as GL errors are not read here.
bool GLDispatchGLES::TexImage(int dimension, int face, int format, int mip, int width, int height, int depth,
                              size_t dataSize, const void* data)
{
    if (uint32_t(format) >= uint32_t(kGLFormatCount) || uint32_t(dimension - kTexDim2D) > 2u || face < -1 ||
        face > 5 || mip < 0)
    {
        RefuseTexture(FormatString("GLDispatchGLES::TexImage: format %d, dimension %d, face %d, mip %d refused",
                                   format, dimension, face, mip));
        return false;
    }
    // Depth counts for 3D textures alone, so a cube map is checked one face at a time.
    const size_t needed = TextureLevelSize(format, width, height, dimension == kTexDim3D ? depth : 1);
    // Null data skips the size check, since glTexImage calls use null to define a level without
    // contents. Data longer than needed is accepted.
    if (data != nullptr && dataSize < needed)
    {
        RefuseTexture(FormatString("GLDispatchGLES::TexImage: %zu bytes given, a %dx%dx%d level of format %d needs %zu",
                                   dataSize, width, height, depth, format, needed));
        return false;
    }
    const GLFormatDescGLES& row = m_Tables->formats[format];
    const GLenum target = face != -1 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : m_Tables->targets[dimension];
    const bool compressed = (row.flags & kGLFormatCompressed) != 0;
    // GL rejects a compressed upload whose byte count differs from the level's, so the exact size
    // is passed instead of the length of the caller's buffer.
    const GLsizei size = GLsizei(compressed ? needed : dataSize);
    // Immutable levels already exist, so the upload overwrites the whole level from its origin
    // instead of specifying it.
    if ((row.flags & kGLFormatImmutable) != 0 && gl.glTexStorage2D != nullptr)
    {
        if (compressed)
            gl.glCompressedTexSubImage2D(target, mip, 0, 0, width, height, row.internalFormat, size, data);
        else if (dimension == kTexDim3D)
            gl.glTexSubImage3D(target, mip, 0, 0, 0, width, height, depth, row.format, row.type, data);
        else
            gl.glTexSubImage2D(target, mip, 0, 0, width, height, row.format, row.type, data);
        return true;
    }
    // On mutable storage the call defines the level anew, size included, so the caller's sizes
    // have to follow the mip chain.
    const GLint internal = GLint(m_Level == 1 ? row.format : row.internalFormat);
    if (compressed)
        gl.glCompressedTexImage2D(target, mip, row.internalFormat, width, height, 0, size, data);
    else if (dimension == kTexDim3D)
        gl.glTexImage3D(target, mip, internal, width, height, depth, 0, row.format, row.type, data);
    else
        gl.glTexImage2D(target, mip, internal, width, height, 0, row.format, row.type, data);
    return true;
}

// Updates a region of a named texture. Unlike TexImage it binds the texture itself, restores the
// earlier binding, and insists on data.
bool GLDispatchGLES::TexSubImage(GLuint name, int dimension, int format, int mip, int x, int y, int z, int width,
                                 int height, int depth, size_t dataSize, const void* data)
{
    if (uint32_t(format) >= uint32_t(kGLFormatCount) || uint32_t(dimension - kTexDim2D) > 2u || mip < 0)
    {
        RefuseTexture(FormatString("GLDispatchGLES::TexSubImage: format %d, dimension %d, mip %d refused", format,
                                   dimension, mip));
        return false;
    }
    // This is the size of the region, not of the level. Compressed regions round up to whole
    // blocks: 6x6 texels in 8-byte 4x4 blocks need 2 * 2 * 8 = 32 bytes.
    const size_t needed = TextureLevelSize(format, width, height, dimension == kTexDim3D ? depth : 1);
    if (data == nullptr || dataSize < needed)
    {
        RefuseTexture(FormatString("GLDispatchGLES::TexSubImage: %zu bytes given, a %dx%dx%d region of format %d "
                                   "needs %zu",
                                   data == nullptr ? size_t(0) : dataSize, width, height, depth, format, needed));
        return false;
    }
    const GLFormatDescGLES& row = m_Tables->formats[format];
    const GLenum target = m_Tables->targets[dimension];
    const GLuint previous = m_UnitTextures[m_ActiveUnit];
    const int previousDimension = m_UnitDimensions[m_ActiveUnit];
    BindTexture(name, dimension);
    // GL takes block-compressed updates at block-aligned offsets, which is for the caller to keep.
    if ((row.flags & kGLFormatCompressed) != 0)
        gl.glCompressedTexSubImage2D(target, mip, x, y, width, height, row.internalFormat, GLsizei(needed), data);
    else if (dimension == kTexDim3D)
        gl.glTexSubImage3D(target, mip, x, y, z, width, height, depth, row.format, row.type, data);
    else
        gl.glTexSubImage2D(target, mip, x, y, width, height, row.format, row.type, data);
    if (uint32_t(previousDimension - kTexDim2D) <= 2u)
        BindTexture(previous, previousDimension);
    return true;
}

// The texture name is ignored: the parameters go to whatever is bound to this dimension's target
// on the active unit, so the texture must be bound before the call.
void GLDispatchGLES::SetTextureSampling(GLuint, int dimension, int filter, int wrap, int anisotropy, bool hasMips,
                                        int compareMode, float lodBias, int sRGBDecode)
{
    if (uint32_t(dimension - kTexDim2D) > 2u)
        return RefuseTextureDimension(dimension);
    const GLenum target = m_Tables->targets[dimension];
    const GLConstantTablesGLES& t = *m_Constants;
    // Filter and wrap index constant tables, so both are forced into range: filter into 0..2, and
    // any wrap other than 0 to entry 1.
    const int f = std::clamp(filter, 0, 2);
    const GLint w = GLint(t.wrapMode[wrap == 0 ? 0 : 1]);
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, w);
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, w);
    if (m_Caps->has3DTextures)
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_R, w);
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(t.magFilter[f]));
    // The first index keeps textures without mips on their own set of minification filters.
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(t.minFilter[hasMips ? 1 : 0][f]));
    // A request above the device limit is lowered to it, 16 becoming 8 where the limit is 8. Zero
    // or less leaves the texture's current setting.
    if (anisotropy > 0 && m_Caps->hasAnisoFilter)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisotropy, m_Caps->maxAnisoLevel));
    if (m_Caps->hasMipLevelBias)
        gl.glTexParameterf(target, GL_TEXTURE_LOD_BIAS, lodBias);
    if (m_Caps->hasShadowSamplers)
    {
        // The values run against intuition: 0 turns depth comparison on, 1 turns it off, and
        // anything else leaves the state untouched.
        if (compareMode == 0)
        {
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        else if (compareMode == 1)
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
    if (m_Caps->gles.hasSRGBDecode)
    {
        // 1 makes sampling return the stored sRGB values undecoded, 0 restores decoding, and other
        // values change nothing.
        if (sRGBDecode == 1)
            gl.glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
        else if (sRGBDecode == 0)
            gl.glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, GL_DECODE_EXT);
    }
}

// Like SetTextureSampling, this ignores the name and works on the texture bound to the active
// unit.
void GLDispatchGLES::SetTextureSwizzle(GLuint, int dimension, int swizzle)
{
    if (uint32_t(dimension - kTexDim2D) > 2u)
        return RefuseTextureDimension(dimension);
    if (uint32_t(swizzle) >= 9u)
    {
        RefuseTexture(FormatString("GLDispatchGLES::SetTextureSwizzle: swizzle %d is not 0..8", swizzle));
        return;
    }
    const GLenum target = m_Tables->targets[dimension];
    const GLenum* sources = m_Constants->swizzle[swizzle];
    const GLenum channels[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A};
    // Entry i of the chosen row feeds channel i in the order red, green, blue, alpha.
    for (int i = 0; i < 4; ++i)
        gl.glTexParameteri(target, channels[i], GLint(sources[i]));
}

// Clears the sampler from the unit record, deletes it and marks the caller's variable, so a second
// call with the same variable returns at once. A stale entry in m_UnitSamplers would claim a
// binding that GL has dropped.
void GLDispatchGLES::DeleteSampler(GLuint& sampler)
{
    if (sampler == 0 || sampler == kGLDeletedName)
        return;
    // GL unbinds a deleted sampler from every unit of the context.
    for (GLuint& bound : m_UnitSamplers)
        if (bound == sampler)
            bound = 0;
    if (gl.glDeleteSamplers != nullptr)
        gl.glDeleteSamplers(1, &sampler);
    sampler = kGLDeletedName;
}

// glGenerateMipmap works on the bound texture, so the named one is bound to the active unit for
// the call and the earlier one put back.
void GLDispatchGLES::GenerateMipmap(GLuint name, int dimension)
{
    if (uint32_t(dimension - kTexDim2D) > 2u)
        return RefuseTextureDimension(dimension);
    const GLuint previous = m_UnitTextures[m_ActiveUnit];
    const int previousDimension = m_UnitDimensions[m_ActiveUnit];
    BindTexture(name, dimension);
    gl.glGenerateMipmap(m_Tables->targets[dimension]);
    if (uint32_t(previousDimension - kTexDim2D) <= 2u)
        BindTexture(previous, previousDimension);
}

// Unbinds the texture from the recorded units before deleting it. GL may hand the same name out
// again, and a leftover entry in m_UnitTextures would then pass for the new texture.
void GLDispatchGLES::DeleteTexture(GLuint& name)
{
    if (name == 0 || name == kGLDeletedName)
        return;
    const int active = m_ActiveUnit;
    const int units = std::min(m_Caps->maxTextureUnits, kGLMaxTextureUnits);
    // A unit whose recorded dimension is not one of the three known ones is cleared through the 2D
    // target.
    for (int unit = 0; unit < units; ++unit)
        if (m_UnitTextures[unit] == name)
            SetTextureUnit(unit, 0, uint32_t(m_UnitDimensions[unit] - kTexDim2D) <= 2u ? m_UnitDimensions[unit]
                                                                                      : kTexDim2D);
    // Clearing other units can move the active one, so the caller's unit is selected again.
    SetActiveTextureUnit(active);
    gl.glDeleteTextures(1, &name);
    name = kGLDeletedName;
}
