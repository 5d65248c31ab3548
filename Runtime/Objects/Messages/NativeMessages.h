// The engine's native messages: one static MessageDescriptor per message, named k<MessageName>.
// The list below is their registration order; message IDs are the ranks of the names in byte-wise order.
#pragma once

#include "Runtime/Objects/Messages/MessageDescriptor.h"

/// X(name, parameter kind, parameter class name or nullptr, options), in registration order.
#define QUARN_NATIVE_MESSAGES(X)                                                                                       \
    X(OnTriggerEnter, 56, nullptr, 1)                                                                                  \
    X(OnTriggerExit, 56, nullptr, 1)                                                                                   \
    X(OnTriggerStay, 56, nullptr, 1)                                                                                   \
    X(OnCollisionEnter, 100004, nullptr, 1)                                                                            \
    X(OnCollisionExit, 100004, nullptr, 1)                                                                             \
    X(OnCollisionStay, 100004, nullptr, 1)                                                                             \
    X(OnCollisionEnter2D, 100007, nullptr, 1)                                                                          \
    X(OnCollisionExit2D, 100007, nullptr, 1)                                                                           \
    X(OnCollisionStay2D, 100007, nullptr, 1)                                                                           \
    X(OnTriggerEnter2D, 53, nullptr, 1)                                                                                \
    X(OnTriggerExit2D, 53, nullptr, 1)                                                                                 \
    X(OnTriggerStay2D, 53, nullptr, 1)                                                                                 \
    X(OnJointBreak2D, 230, nullptr, 1)                                                                                 \
    X(OnJointBreak, 100002, nullptr, 1)                                                                                \
    X(OnTransformChanged, 100000, nullptr, 0)                                                                          \
    X(OnBeforeTransformParentChanged, 0, nullptr, 1)                                                                   \
    X(OnTransformParentChanged, 0, nullptr, 1)                                                                         \
    X(OnTransformChildrenChanged, 0, nullptr, 1)                                                                       \
    X(OnParticleCollision, 1, nullptr, 1)                                                                              \
    X(OnDidModifyMeshValidity, 0, nullptr, 0)                                                                          \
    X(OnDidModifyMeshDelete, 43, nullptr, 0)                                                                           \
    X(OnDidModifyMeshBounds, 0, nullptr, 0)                                                                            \
    X(OnDidModifyMesh, 0, nullptr, 0)                                                                                  \
    X(OnLayersChanged, 0, nullptr, 0)                                                                                  \
    X(OnDestroyedComponent, 0, nullptr, 2)                                                                             \
    X(OnDidAddComponent, 2, nullptr, 0)                                                                                \
    X(OnDidRemoveComponent, 2, nullptr, 0)                                                                             \
    X(OnBecameVisible, 0, nullptr, 1)                                                                                  \
    X(OnBecameInvisible, 0, nullptr, 1)                                                                                \
    X(OnWillRenderObject, 0, nullptr, 5)                                                                               \
    X(OnPreCull, 0, nullptr, 5)                                                                                        \
    X(OnPostRender, 0, nullptr, 5)                                                                                     \
    X(OnPreRender, 0, nullptr, 5)                                                                                      \
    X(OnControllerColliderHit, 100003, nullptr, 1)                                                                     \
    X(OnAnimatorMove, 0, nullptr, 5)                                                                                   \
    X(OnAnimatorMoveBuiltin, 100006, nullptr, 0)                                                                       \
    X(OnAnimatorIK, 100000, nullptr, 5)                                                                                \
    X(ForceRecreateCollider, 0, nullptr, 0)                                                                            \
    X(OnServerInitialized, 100000, kMessageClassNetworkPlayer, 1)                                                      \
    X(OnPlayerConnected, 100000, kMessageClassNetworkPlayer, 1)                                                        \
    X(OnConnectedToServer, 0, nullptr, 1)                                                                              \
    X(OnPlayerDisconnected, 100000, kMessageClassNetworkPlayer, 1)                                                     \
    X(OnDisconnectedFromServer, 100000, kMessageClassNetworkDisconnection, 1)                                          \
    X(OnFailedToConnect, 100000, kMessageClassNetworkConnectionError, 1)                                               \
    X(OnFailedToConnectToMasterServer, 100000, kMessageClassNetworkConnectionError, 1)                                 \
    X(OnDisconnectedFromMasterServer, 100000, kMessageClassNetworkDisconnection, 1)                                    \
    X(OnMasterServerEvent, 100000, kMessageClassMasterServerEvent, 1)                                                  \
    X(OnLevelWasLoaded, 100000, nullptr, 1)                                                                            \
    X(OnApplicationPause, 100001, nullptr, 1)                                                                          \
    X(OnApplicationFocus, 100001, nullptr, 1)                                                                          \
    X(OnApplicationQuit, 0, nullptr, 1)                                                                                \
    X(OnTerrainChanged, 100000, kMessageClassTerrainChangedFlags, 1)                                                   \
    X(OnDidModifyAnimatorController, 0, nullptr, 0)                                                                    \
    X(OnDidModifyMotion, 0, nullptr, 0)                                                                                \
    X(OnDidDeleteMotion, 0, nullptr, 0)                                                                                \
    X(OnDidVelocityChange, 100005, nullptr, 4)                                                                         \
    X(OnDidModifyAvatar, 0, nullptr, 0)                                                                                \
    X(OnRectTransformRemoved, 0, nullptr, 1)                                                                           \
    X(OnDidModifyAudioMixer, 0, nullptr, 0)                                                                            \
    X(OnChangeAudioMixerFloat, 100008, nullptr, 0)                                                                     \
    X(OnChangeAudioMixerMute, 100009, nullptr, 0)                                                                      \
    X(OnChangeAudioMixerSolo, 100009, nullptr, 0)                                                                      \
    X(OnChangeAudioMixerBypassGroupEffects, 100009, nullptr, 0)                                                        \
    X(OnChangeAudioMixerBypassSingleEffect, 100009, nullptr, 0)                                                        \
    X(OnRectTransformDimensionsChange, 0, nullptr, 1)                                                                  \
    X(OnMovieEvent, 100000, nullptr, 1)                                                                                \
    X(OnCanvasGroupChanged, 0, nullptr, 1)                                                                             \
    X(OnCanvasHierarchyChanged, 0, nullptr, 1)                                                                         \
    X(OnDidDeleteBillboard, 226, nullptr, 0)                                                                           \
    X(OnDidModifyBillboardBounds, 226, nullptr, 0)                                                                     \
    X(OnUpdateCollider2D, 100010, nullptr, 0)

/// Managed parameter types of the integer-code messages. Messages sharing a type share the pointer, which is
/// what the duplicate check compares.
extern const char kMessageClassNetworkPlayer[];
// Used by two rows, OnDisconnectedFromServer and OnDisconnectedFromMasterServer. A named array has
// one address in the whole program, while equal string literals written in separate places are not
// guaranteed to share one, so a further definition of either message has to refer to this array to
// pass the pointer comparison in AssignMessageIDs.
extern const char kMessageClassNetworkDisconnection[];
// Used by OnFailedToConnect and OnFailedToConnectToMasterServer. Both rows have kind 100000, so
// the native argument is a plain int32, as MessageArgument::FromInt builds it; the name only
// describes the type on the script side and plays no part in the kind check of BuildSupportTable.
extern const char kMessageClassNetworkConnectionError[];
// Used by OnMasterServerEvent alone. Integer rows without such a name, for example
// OnLevelWasLoaded or OnMovieEvent, pass nullptr in this column.
extern const char kMessageClassMasterServerEvent[];
// Used by OnTerrainChanged alone. A new integer message with its own managed type needs an extern
// declaration here, the array in NativeMessages.cpp and the name in its row.
extern const char kMessageClassTerrainChangedFlags[];

// The descriptors are declared without const because AddMessageDescriptor and AssignMessageIDs
// write messageID into them. The row name serves both as part of the variable and as the message
// text, so renaming a row also changes the script method name and can shift IDs. Two rows with the
// same name would define one variable twice and fail to compile; the duplicate check in
// AssignMessageIDs therefore matters for descriptors added to the list by other means.
#define QUARN_DECLARE_NATIVE_MESSAGE(name, kind, className, options) extern MessageDescriptor k##name;
// IDs depend on the whole list, so they must not be stored or hard-coded. With these rows
// ForceRecreateCollider gets 0, OnAnimatorIK 1, OnAnimatorMove 2 and OnAnimatorMoveBuiltin 3; a
// new row OnAnimatorLook would take 2 and push the later names up by one. The options are bit
// sums: 5 is 1 + 4, script-visible and withheld from disabled scripts, while 0 leaves delivery to
// specific native handlers. OnDestroyedComponent has 2 and keeps ID -1, so 71 rows yield 70 IDs.
// Adding or removing a row also requires changing kNativeMessageDescriptorCount, or the
// static_assert in NativeMessages.cpp fails.
QUARN_NATIVE_MESSAGES(QUARN_DECLARE_NATIVE_MESSAGE)
#undef QUARN_DECLARE_NATIVE_MESSAGE

/// Number of native message descriptors (one of them kept out of the table).
inline constexpr int kNativeMessageDescriptorCount = 71;
