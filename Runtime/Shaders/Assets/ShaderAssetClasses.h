// The shader assets' native classes.
#pragma once

/// Adds the record of Shader.
void RegisterShaderAssetClasses();
