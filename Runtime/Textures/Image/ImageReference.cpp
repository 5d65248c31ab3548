/*
 * Looks up pixel sizes in one switch; a format without a case yields 0.
 */
#include "Runtime/Textures/Image/ImageReference.h"

int GetImageBytesPerPixel(int32_t format)
{
    switch (format)
    {
    case kImageAlpha8:
        return 1;
    case kImageRGB24:
        return 3;
    case kImageRGBA32:
    case kImageARGB32:
        return 4;
    default:
        return 0;
    }
}
