// Material inputs of a GI system changed at run time: an instance's emission set to one colour in the system's
// emissive buffer.
#pragma once

#include "Runtime/Core/Math/Hash128.h"

struct ColorRGBA;
struct SystemRadiosityData;
class RadiosityDataStore;

/// The clusters of the instance (a renderer record's instance hash) emit the colour, made linear (alpha kept);
/// false when the system lacks its input workspace, emissive buffer or albedo material data, or has no cluster
/// of that instance.
bool SetMaterialEmissiveColor(const Hash128& instance, SystemRadiosityData& data, RadiosityDataStore& store,
                              const ColorRGBA& color);
