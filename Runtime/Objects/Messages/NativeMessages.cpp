// The static records of the native messages and their registration with the descriptor list.
#include "Runtime/Objects/Messages/NativeMessages.h"

#include "Runtime/Objects/Messages/MessageDescriptorList.h"

// Defines the shared class-name arrays and one mutable descriptor per row of
// QUARN_NATIVE_MESSAGES, then appends the descriptors to the list in row order. The names are
// const, which would make them local to this file, but the extern declarations in the header give
// them external linkage.
const char kMessageClassNetworkPlayer[] = "NetworkPlayer";
const char kMessageClassNetworkDisconnection[] = "NetworkDisconnection";
const char kMessageClassNetworkConnectionError[] = "NetworkConnectionError";
const char kMessageClassMasterServerEvent[] = "MasterServerEvent";
const char kMessageClassTerrainChangedFlags[] = "TerrainChangedFlags";

// The row OnJointBreak becomes kOnJointBreak = {"OnJointBreak", nullptr, -1, 100002, 1}. The -1
// stands until AssignMessageIDs runs.
#define QUARN_DEFINE_NATIVE_MESSAGE(name, kind, className, options)                                                   \
    MessageDescriptor k##name = {#name, className, -1, kind, options};
QUARN_NATIVE_MESSAGES(QUARN_DEFINE_NATIVE_MESSAGE)
#undef QUARN_DEFINE_NATIVE_MESSAGE

#define QUARN_COUNT_NATIVE_MESSAGE(name, kind, className, options) +1
static_assert(0 QUARN_NATIVE_MESSAGES(QUARN_COUNT_NATIVE_MESSAGE) == kNativeMessageDescriptorCount);
#undef QUARN_COUNT_NATIVE_MESSAGE

// Run by the runtime-static callback; a call without UnregisterMessageDescriptors in between would
// append each descriptor a second time.
void RegisterMessageDescriptors()
{
#define QUARN_ADD_NATIVE_MESSAGE(name, kind, className, options) AddMessageDescriptor(&k##name);
    QUARN_NATIVE_MESSAGES(QUARN_ADD_NATIVE_MESSAGE)
#undef QUARN_ADD_NATIVE_MESSAGE
}
