// The side-file slots of a serialized file's resource-image table, in table order.
#pragma once

/// Index into a StreamBinaryReader's resource-image table.
enum ResourceImageSlot : int
{
    kResourceImageGPU = 0,      ///< side file "resG"
    kResourceImage = 1,         ///< side file "res"
    kStreamedResourceImage = 2, ///< side file "resS" (never opened)
    kResourceImageCount = 3,
};
