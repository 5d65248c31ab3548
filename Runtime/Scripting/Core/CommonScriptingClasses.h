// The engine's managed classes and callback methods that native subsystems call into, resolved by name in
// "QuarnEngine.dll" once the assemblies are loaded: one record of class and method handles, rebuilt each time
// the registered lookups run.
#pragma once

#include <atomic>

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// Every entry in lookup order: X_CLASS and X_CLASS_LOG (member, namespace, class), X_METHOD and X_METHOD_LOG
/// (member, namespace, class, method). The _LOG kinds report a missing class or method.
#define QUARN_COMMON_SCRIPTING_CLASSES(X_CLASS, X_CLASS_LOG, X_METHOD, X_METHOD_LOG) \
    X_CLASS(privateAndroidJNIHelper, "QuarnEngine", "_AndroidJNIHelper") \
    X_CLASS_LOG(adBannerView, "QuarnEngine.Mobile", "ADBannerView") \
    X_METHOD_LOG(adBannerViewFireBannerFailedToLoad, "QuarnEngine.Mobile", "ADBannerView", "FireBannerFailedToLoad") \
    X_METHOD_LOG(adBannerViewFireBannerWasClicked, "QuarnEngine.Mobile", "ADBannerView", "FireBannerWasClicked") \
    X_METHOD_LOG(adBannerViewFireBannerWasLoaded, "QuarnEngine.Mobile", "ADBannerView", "FireBannerWasLoaded") \
    X_CLASS_LOG(adInterstitialAd, "QuarnEngine.Mobile", "ADInterstitialAd") \
    X_METHOD_LOG(adInterstitialAdFireInterstitialWasLoaded, "QuarnEngine.Mobile", "ADInterstitialAd", "FireInterstitialWasLoaded") \
    X_METHOD_LOG(adInterstitialAdFireInterstitialWasViewed, "QuarnEngine.Mobile", "ADInterstitialAd", "FireInterstitialWasViewed") \
    X_CLASS(androidJNIHelper, "QuarnEngine", "AndroidJNIHelper") \
    X_CLASS_LOG(animationCurve, "QuarnEngine", "AnimationCurve") \
    X_CLASS(animator, "QuarnEngine", "Animator") \
    X_METHOD_LOG(applicationCallLogCallback, "QuarnEngine", "Application", "CallLogCallback") \
    X_CLASS_LOG(assemblyIsEditorAssembly, "QuarnEngine", "AssemblyIsEditorAssembly") \
    X_CLASS_LOG(assetBundleCreateRequest, "QuarnEngine", "AssetBundleCreateRequest") \
    X_CLASS_LOG(assetBundleRequest, "QuarnEngine", "AssetBundleRequest") \
    X_CLASS_LOG(asyncOperation, "QuarnEngine", "AsyncOperation") \
    X_METHOD_LOG(attributeHelperEngineCheckIsEditorScript, "QuarnEngine", "AttributeHelperEngine", "CheckIsEditorScript") \
    X_METHOD_LOG(attributeHelperEngineGetParentTypeDisallowingMultipleInclusion, "QuarnEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion") \
    X_METHOD_LOG(attributeHelperEngineGetRequiredComponents, "QuarnEngine", "AttributeHelperEngine", "GetRequiredComponents") \
    X_METHOD_LOG(audioSettingsInvokeOnAudioConfigurationChanged, "QuarnEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged") \
    X_CLASS_LOG(bitStream, "QuarnEngine", "BitStream") \
    X_CLASS(boneWeight, "QuarnEngine", "BoneWeight") \
    X_CLASS(bounds, "QuarnEngine", "Bounds") \
    X_CLASS(cacheIndex, "QuarnEngine", "CacheIndex") \
    X_CLASS(camera, "QuarnEngine", "Camera") \
    X_METHOD_LOG(cameraFireOnPostRender, "QuarnEngine", "Camera", "FireOnPostRender") \
    X_METHOD_LOG(cameraFireOnPreCull, "QuarnEngine", "Camera", "FireOnPreCull") \
    X_METHOD_LOG(cameraFireOnPreRender, "QuarnEngine", "Camera", "FireOnPreRender") \
    X_CLASS(color, "QuarnEngine", "Color") \
    X_CLASS(color32, "QuarnEngine", "Color32") \
    X_CLASS(commandBuffer, "QuarnEngine.Rendering", "CommandBuffer") \
    X_CLASS_LOG(component, "QuarnEngine", "Component") \
    X_CLASS_LOG(coroutine, "QuarnEngine", "Coroutine") \
    X_METHOD_LOG(cullingGroupSendEvents, "QuarnEngine", "CullingGroup", "SendEvents") \
    X_CLASS(display, "QuarnEngine", "Display") \
    X_METHOD_LOG(displayFireDisplaysUpdated, "QuarnEngine", "Display", "FireDisplaysUpdated") \
    X_METHOD_LOG(displayRecreateDisplayList, "QuarnEngine", "Display", "RecreateDisplayList") \
    X_CLASS_LOG(formerlySerializedAsAttribute, "QuarnEngine.Serialization", "FormerlySerializedAsAttribute") \
    X_CLASS_LOG(onlineCenterPlatform, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform") \
    X_METHOD_LOG(onlineCenterPlatformAchievementCallbackWrapper, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "AchievementCallbackWrapper") \
    X_METHOD_LOG(onlineCenterPlatformAuthenticateCallbackWrapper, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "AuthenticateCallbackWrapper") \
    X_METHOD_LOG(onlineCenterPlatformClearAchievementDescriptions, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "ClearAchievementDescriptions") \
    X_METHOD_LOG(onlineCenterPlatformClearFriends, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "ClearFriends") \
    X_METHOD_LOG(onlineCenterPlatformClearUsers, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "ClearUsers") \
    X_METHOD_LOG(onlineCenterPlatformLeaderboardCallbackWrapper, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "LeaderboardCallbackWrapper") \
    X_METHOD_LOG(onlineCenterPlatformPopulateLocalUser, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "PopulateLocalUser") \
    X_METHOD_LOG(onlineCenterPlatformProgressCallbackWrapper, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "ProgressCallbackWrapper") \
    X_METHOD_LOG(onlineCenterPlatformSafeSetUserImage, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "SafeSetUserImage") \
    X_METHOD_LOG(onlineCenterPlatformScoreCallbackWrapper, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "ScoreCallbackWrapper") \
    X_METHOD_LOG(onlineCenterPlatformScoreLoaderCallbackWrapper, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "ScoreLoaderCallbackWrapper") \
    X_METHOD_LOG(onlineCenterPlatformSetAchievementDescription, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "SetAchievementDescription") \
    X_METHOD_LOG(onlineCenterPlatformSetAchievementDescriptionImage, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "SetAchievementDescriptionImage") \
    X_METHOD_LOG(onlineCenterPlatformSetFriendImage, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "SetFriendImage") \
    X_METHOD_LOG(onlineCenterPlatformSetFriends, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "SetFriends") \
    X_METHOD_LOG(onlineCenterPlatformSetUser, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "SetUser") \
    X_METHOD_LOG(onlineCenterPlatformSetUserImage, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "SetUserImage") \
    X_METHOD_LOG(onlineCenterPlatformTriggerAchievementDescriptionCallback, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "TriggerAchievementDescriptionCallback") \
    X_METHOD_LOG(onlineCenterPlatformTriggerFriendsCallbackWrapper, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "TriggerFriendsCallbackWrapper") \
    X_METHOD_LOG(onlineCenterPlatformTriggerResetAchievementCallback, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "TriggerResetAchievementCallback") \
    X_METHOD_LOG(onlineCenterPlatformTriggerUsersCallbackWrapper, "QuarnEngine.SocialPlatforms.OnlineCenter", "OnlineCenterPlatform", "TriggerUsersCallbackWrapper") \
    X_CLASS_LOG(ocAchievementData, "QuarnEngine.SocialPlatforms.OnlineCenter", "OcAchievementData") \
    X_CLASS_LOG(ocAchievementDescriptionData, "QuarnEngine.SocialPlatforms.OnlineCenter", "OcAchievementDescriptionData") \
    X_CLASS_LOG(ocScoreData, "QuarnEngine.SocialPlatforms.OnlineCenter", "OcScoreData") \
    X_CLASS_LOG(ocUserProfileData, "QuarnEngine.SocialPlatforms.OnlineCenter", "OcUserProfileData") \
    X_CLASS_LOG(gradient, "QuarnEngine", "Gradient") \
    X_CLASS(gradientAlphaKey, "QuarnEngine", "GradientAlphaKey") \
    X_CLASS(gradientColorKey, "QuarnEngine", "GradientColorKey") \
    X_CLASS(graphicsDeviceType, "QuarnEngine.Rendering", "GraphicsDeviceType") \
    X_CLASS(hideInInspector, "QuarnEngine", "HideInInspector") \
    X_CLASS_LOG(hostData, "QuarnEngine", "HostData") \
    X_CLASS(imageEffectOpaque, "QuarnEngine", "ImageEffectOpaque") \
    X_CLASS(imageEffectTransformsToLDR, "QuarnEngine", "ImageEffectTransformsToLDR") \
    X_CLASS_LOG(iSerializationCallbackReceiver, "QuarnEngine", "ISerializationCallbackReceiver") \
    X_METHOD(iSerializationCallbackReceiverOnAfterDeserialize, "QuarnEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize") \
    X_METHOD(iSerializationCallbackReceiverOnBeforeSerialize, "QuarnEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize") \
    X_CLASS_LOG(keyframe, "QuarnEngine", "Keyframe") \
    X_CLASS(layerMask, "QuarnEngine", "LayerMask") \
    X_CLASS_LOG(localNotification, "QuarnEngine.Mobile", "LocalNotification") \
    X_CLASS(lod, "QuarnEngine", "LOD") \
    X_CLASS(matrix4x4, "QuarnEngine", "Matrix4x4") \
    X_CLASS_LOG(monoBehaviour, "QuarnEngine", "MonoBehaviour") \
    X_CLASS_LOG(networkMessageInfo, "QuarnEngine", "NetworkMessageInfo") \
    X_CLASS_LOG(networkPlayer, "QuarnEngine", "NetworkPlayer") \
    X_CLASS_LOG(networkViewID, "QuarnEngine", "NetworkViewID") \
    X_CLASS_LOG(object, "QuarnEngine", "Object") \
    X_CLASS(onDemandResourcesRequest, "QuarnEngine.Mobile", "OnDemandResourcesRequest") \
    X_CLASS_LOG(playable, "QuarnEngine.Experimental.Director", "Playable") \
    X_CLASS(proceduralPropertyDescription, "QuarnEngine", "ProceduralPropertyDescription") \
    X_CLASS(quaternion, "QuarnEngine", "Quaternion") \
    X_CLASS(rect, "QuarnEngine", "Rect") \
    X_CLASS(rectOffset, "QuarnEngine", "RectOffset") \
    X_METHOD_LOG(rectTransformSendReapplyDrivenProperties, "QuarnEngine", "RectTransform", "SendReapplyDrivenProperties") \
    X_CLASS(reflectionProbeBlendInfo, "QuarnEngine.Rendering", "ReflectionProbeBlendInfo") \
    X_CLASS_LOG(remoteNotification, "QuarnEngine.Mobile", "RemoteNotification") \
    X_CLASS(renderTexture, "QuarnEngine", "RenderTexture") \
    X_CLASS(resolution, "QuarnEngine", "Resolution") \
    X_CLASS_LOG(resourceRequest, "QuarnEngine", "ResourceRequest") \
    X_CLASS_LOG(rpc, "QuarnEngine", "RPC") \
    X_CLASS_LOG(scriptableObject, "QuarnEngine", "ScriptableObject") \
    X_METHOD_LOG(sendMouseEventsDoSendMouseEvents, "QuarnEngine", "SendMouseEvents", "DoSendMouseEvents") \
    X_METHOD_LOG(sendMouseEventsSetMouseMoved, "QuarnEngine", "SendMouseEvents", "SetMouseMoved") \
    X_CLASS_LOG(serializeField, "QuarnEngine", "SerializeField") \
    X_CLASS_LOG(serializePrivateVariables, "QuarnEngine", "SerializePrivateVariables") \
    X_CLASS_LOG(setupCoroutine, "QuarnEngine", "SetupCoroutine") \
    X_METHOD_LOG(setupCoroutineInvokeMember, "QuarnEngine", "SetupCoroutine", "InvokeMember") \
    X_CLASS_LOG(sharedBetweenAnimatorsAttribute, "QuarnEngine", "SharedBetweenAnimatorsAttribute") \
    X_CLASS(sphericalHarmonicsL2, "QuarnEngine.Rendering", "SphericalHarmonicsL2") \
    X_METHOD_LOG(stackTraceUtilityExtractStackTrace, "QuarnEngine", "StackTraceUtility", "ExtractStackTrace") \
    X_METHOD_LOG(stackTraceUtilityPostprocessStacktrace, "QuarnEngine", "StackTraceUtility", "PostprocessStacktrace") \
    X_METHOD_LOG(stackTraceUtilityExtractStringFromExceptionInternal, "QuarnEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal") \
    X_METHOD_LOG(stackTraceUtilitySetProjectFolder, "QuarnEngine", "StackTraceUtility", "SetProjectFolder") \
    X_CLASS_LOG(stateMachineBehaviour, "QuarnEngine", "StateMachineBehaviour") \
    X_METHOD_LOG(unhandledExceptionHandlerRegisterUECatcher, "QuarnEngine", "UnhandledExceptionHandler", "RegisterUECatcher") \
    X_CLASS_LOG(quarnException, "QuarnEngine", "QuarnException") \
    X_CLASS(vector2, "QuarnEngine", "Vector2") \
    X_CLASS(vector3, "QuarnEngine", "Vector3") \
    X_CLASS(vector4, "QuarnEngine", "Vector4") \
    X_CLASS_LOG(waitForEndOfFrame, "QuarnEngine", "WaitForEndOfFrame") \
    X_CLASS_LOG(waitForFixedUpdate, "QuarnEngine", "WaitForFixedUpdate") \
    X_CLASS_LOG(waitForSeconds, "QuarnEngine", "WaitForSeconds") \
    X_CLASS(www, "QuarnEngine", "WWW")

/// Handles of the engine classes and methods; an entry is null when its class or method was not found.
struct CommonScriptingClasses
{
// Turns a class entry into a field and ignores the two strings: the entry for camera becomes
// "ScriptingClassPtr camera = nullptr;". The semicolon belongs to the macro because the list puts
// no separator between its entries. The null initialiser matters too: a record that was never
// filled, such as the empty one handed out while the first build is running, then reads as
// "nothing found" in every field instead of holding indeterminate pointers.
#define QUARN_COMMON_CLASS_MEMBER(member, nameSpace, className) ScriptingClassPtr member = nullptr;
// The same for a method entry, which carries a fourth argument: cameraFireOnPreCull becomes a
// ScriptingMethodPtr field. A method entry stands by itself and needs no class entry beside it;
// CullingGroup, for instance, appears only through cullingGroupSendEvents. The separate handle
// type keeps a method from being passed where a class is expected, provided the two types differ.
#define QUARN_COMMON_METHOD_MEMBER(member, nameSpace, className, methodName) ScriptingMethodPtr member = nullptr;
    // Each macro is passed twice because the _LOG kinds differ only in how a failed lookup is
    // reported, not in what is stored: a logged entry that is missing is null as well, so readers
    // have to allow for null in both kinds. FillRecord expands the same list with four lookup
    // macros, so one new line in the list adds both the field and its lookup, and the two cannot
    // drift apart. Member names must be unique across classes and methods, since all of them
    // become fields of this one struct.
    QUARN_COMMON_SCRIPTING_CLASSES(QUARN_COMMON_CLASS_MEMBER, QUARN_COMMON_CLASS_MEMBER, QUARN_COMMON_METHOD_MEMBER,
                                   QUARN_COMMON_METHOD_MEMBER)
#undef QUARN_COMMON_CLASS_MEMBER
#undef QUARN_COMMON_METHOD_MEMBER
    /// Whether the stack traces' project folder has been handed to these classes: classes loaded anew (a
    /// record rebuilt, a runtime started again) start without it.
    mutable std::atomic<bool> projectFolderSet{false};
};

/// The current record, built on first use (its build and release are then registered with the class
/// lookups, so every later lookup run rebuilds it). Read it where it is used: a rebuild publishes a filled
/// record in its place and keeps the old one until ReleaseCommonScriptingClasses, so readers need no lock.
const CommonScriptingClasses& GetCommonScriptingClasses();
/// Frees the current record and the ones rebuilds replaced; the next GetCommonScriptingClasses builds a new
/// one. Only while no script code runs (no reader may hold a record): at shutdown.
void ReleaseCommonScriptingClasses();
