// Resolving a property across the material sheet, the context sheet and the device's built-in values, with
// where the value came from.
#pragma once

#include <cstdint>

#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

enum PropertySourceKind : int32_t
{
    kPropertyFromMaterial = 0, ///< index: value offset in the material sheet
    kPropertyFromContext = 1,  ///< index: value offset in the context sheet
    kPropertyFromBuiltin = 2,  ///< index: the built-in's table index
    kPropertyUnset = 3,        ///< the name is -1
    kPropertyNotFound = 4,
};

struct PropertySource
{
    int32_t source = kPropertyNotFound;
    int32_t index = -1;
};

/// Either sheet may be null. A built-in number past its table resolves as not found.
float ResolveFloatProperty(const ShaderPropertySheet* material, const ShaderPropertySheet* context,
                           FastPropertyName name, PropertySource* where = nullptr);
Vector4f ResolveVectorProperty(const ShaderPropertySheet* material, const ShaderPropertySheet* context,
                               FastPropertyName name, PropertySource* where = nullptr);
Matrix4x4f ResolveMatrixProperty(const ShaderPropertySheet* material, const ShaderPropertySheet* context,
                                 FastPropertyName name, PropertySource* where = nullptr);
/// `dimension` 5 accepts any. Not found gives the default texture of `dimension`.
TexturePropertyValue ResolveTextureProperty(const ShaderPropertySheet* material, const ShaderPropertySheet* context,
                                            FastPropertyName name, int32_t dimension,
                                            PropertySource* where = nullptr);
/// ResolveTextureProperty of a property that is not a built-in, given the material sheet's record of it: the
/// same answer without looking the record up.
TexturePropertyValue ResolveTextureFromMaterialRecord(const TexturePropertyValue& record,
                                                      const ShaderPropertySheet* context, FastPropertyName name,
                                                      int32_t dimension);
int32_t ResolveBufferProperty(const ShaderPropertySheet* material, const ShaderPropertySheet* context,
                              FastPropertyName name, PropertySource* where = nullptr);
