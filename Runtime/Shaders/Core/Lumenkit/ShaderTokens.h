// The tokens the shader text scanner hands the grammar: single characters as themselves, keywords and token
// classes from 256 up.
#pragma once

#include <cstdint>

enum ShaderToken : int32_t
{
    kTokEnd = 0,
    // Single characters ('{', '}', ',', '=', '(', ')', '*', '+', '-') and any other byte are their own value.
    kTokFirstNamed = 256,

    // Token classes; the value is in the token's slot.
    kTokIdentifier = kTokFirstNamed, ///< text
    kTokString,                      ///< text
    kTokPropertyReference,           ///< text
    kTokNumber,                      ///< float
    kTokCompareFunction,             ///< code
    kTokBlendFactor,
    kTokBlendOperation,
    kTokStencilOperation,
    kTokCullFace,
    kTokColorMaskLetters,
    kTokFogMode,
    kTokTextureDimension,
    kTokTexGenMode,
    kTokVertexInput,
    kTokColorMaterialMode,
    kTokCombinerSource,
    kTokOn,
    kTokOff,

    // Keywords.
    kTokShader,
    kTokProperties,
    kTokSubShader,
    kTokCategory,
    kTokPass,
    kTokGrabPass,
    kTokUsePass,
    kTokFallback,
    kTokDependency,
    kTokCustomEditor,
    kTokTags,
    kTokLod,
    kTokName,
    kTokProgram,
    kTokSubProgram,
    kTokGpuProgramId,
    kTokRange,
    kTokColor,
    kTokFloat,
    kTokInt,
    kTokVector,
    kTokZWrite,
    kTokZTest,
    kTokAlphaTest,
    kTokCull,
    kTokOffset,
    kTokBlend,
    kTokBlendOp,
    kTokColorMask,
    kTokAlphaToMask,
    kTokStencil,
    kTokFog,
    kTokLighting,
    kTokSeparateSpecular,
    kTokMaterial,
    kTokAmbient,
    kTokDiffuse,
    kTokSpecular,
    kTokEmission,
    kTokShininess,
    kTokColorMaterial,
    kTokBindChannels,
    kTokBind,
    kTokSetTexture,
    kTokMatrix,
    kTokMatrixHalf,
    kTokKeywords,
    kTokConstBuffer,
    kTokBindCB,
    kTokSetBuffer,
    kTokGpuProgramIndex,
    kTokVectorInt,
    kTokScalarInt,
    kTokVectorBool,
    kTokScalarBool,
    kTokVectorHalf,
    kTokScalarHalf,
    kTokVectorShort,
    kTokScalarShort,
    // Texture stages.
    kTokConstantColor,
    kTokCombine,
    kTokOne,
    kTokQuad,
    kTokDouble,
    kTokLerp,
    kTokDot3,
    kTokDot3Rgba,
    kTokLightmapMode,
    kTokTexGen,
    // Fog block.
    kTokMode,
    kTokDensity,
    // Stencil block.
    kTokRef,
    kTokReadMask,
    kTokWriteMask,
    kTokComp,
    kTokCompFront,
    kTokCompBack,
    kTokFail,
    kTokZFail,
    kTokPassFront,
    kTokFailFront,
    kTokZFailFront,
    kTokPassBack,
    kTokFailBack,
    kTokZFailBack,

    kTokCount
};

/// The value slot of one token: a code, a number or a text in the parse's string arena.
union ShaderTokenValue
{
    int32_t code;
    float number;
    char* text;
};
