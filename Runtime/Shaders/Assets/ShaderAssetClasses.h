// The shader assets' native classes.
#pragma once

/// Adds the records of Shader and ScriptMapper.
void RegisterShaderAssetClasses();
