// The shader assets' native classes.
#pragma once

/// Adds the records of Material, Shader and ScriptMapper.
void RegisterShaderAssetClasses();
