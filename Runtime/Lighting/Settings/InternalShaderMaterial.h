// The materials the lighting's own draws (flares, halos) make of a built-in shader: found by name through the
// script mapper, or among the built-in resources when the player's shader list does not name it.
#pragma once

#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

namespace Quarn
{
class Material;
}

/// A material of the shader `name` (built-in file `file`) with hide flags 61; kInstanceIDNone when the shader
/// is missing.
InstanceID CreateInternalShaderMaterial(const char* name, const char* file);

/// A draw's material, made on first use and again when the one made is gone; a missing shader is looked for
/// once, and without it the draw stays off.
class InternalShaderMaterial
{
public:
    InternalShaderMaterial(const char* name, const char* file) : m_Name(name), m_File(file) {}
    /// The material with its shader, or null.
    Quarn::Material* Get();

private:
    const char* m_Name;
    const char* m_File;
    InstanceID m_ID = kInstanceIDNone;
    bool m_Looked = false;
};
