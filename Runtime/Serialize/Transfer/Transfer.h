// One include for class transfers: the traits, the flags and every visitor kind built in this folder.
#pragma once

#include "Runtime/Serialize/Transfer/References/ReferenceRemapper.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypelessData.h"
