// The shader assets' native classes.
#pragma once

/// Adds the records of Material, Shader, ScriptMapper and ShaderVariantCollection.
void RegisterShaderAssetClasses();
