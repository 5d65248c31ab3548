// The one default UI material: a hidden material on the built-in "UI/Default" shader, made on first request
// and kept for the life of the process.
#pragma once

namespace Quarn
{
class Material;

namespace UI
{
/// The default UI material; null while the shader cannot be found (asked again on the next call).
Material* GetDefaultCanvasMaterial();
} // namespace UI
} // namespace Quarn
