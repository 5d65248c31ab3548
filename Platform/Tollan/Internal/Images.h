// The image registry as the runtime's own sources see it.
#pragma once

#include <vector>

namespace tollan
{
class Image;

/// RegisterImage without making sure the core library exists first (the core library uses it).
Image* RegisterImageUnchecked(const char* fileName);
/// Every registered image, in registration order.
std::vector<Image*> GetImages();
} // namespace tollan
