// PlayerSettings: the defaults, the checks after loading, the stored layout with its former field names and
// class registration.
#include "Runtime/Player/Settings/PlayerSettings.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Serialize/Transfer/Tolerant/RenamedFieldRegistry.h"

// The calls fix the stored order, with "Others" last although the struct declares it first. The
// stored names contain colons, so they cannot be derived from the member names. One Align closes
// the run of five bools.
template <class TransferFunction> void AspectRatios::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(ratio4x3, "4:3");
    transfer.Transfer(ratio5x4, "5:4");
    transfer.Transfer(ratio16x10, "16:10");
    transfer.Transfer(ratio16x9, "16:9");
    transfer.Transfer(others, "Others");
    transfer.Align();
}

// Hands its label on to preloadedAssets. The other fields hold the header's initialisers until
// Reset or a load fills them: defaultScreenWidth, for one, is 0 here and 1024 after Reset.
PlayerSettings::PlayerSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), preloadedAssets(label)
{
}

PlayerSettings::~PlayerSettings() = default;

// The working defaults live here and not in the header's initialisers, so a new field with a
// default other than zero or false needs a line here too. Fields not assigned here, such as
// companyName and m_SupportedAspectRatios, keep the value they had.
void PlayerSettings::Reset()
{
    GlobalGameManager::Reset();
    cloudEnabled = false;
    m_VirtualRealitySplashScreen = PPtr<Object>();
    defaultCursor = PPtr<Object>();
    cursorHotspot = Vector2f{};
    AndroidProfiler = false;
    // 4 lies outside the 0 to 3 that ScreenManager::RequestOrientationFromPlayerSettings accepts,
    // so passing this default there requests nothing. The four autorotation flags set to true
    // below make EnableOrientationsFromPlayerSettings enable bits 1, 2, 8 and 4, a mask of 15.
    defaultScreenOrientation = 4;
    targetDevice = 2;
    useOnDemandResources = false;
    accelerometerFrequency = 60;
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    displayResolutionDialog = 1;
    m_RenderingPath = 1;
    m_MobileRenderingPath = 1;
    m_ActiveColorSpace = 0;
    m_MTRendering = true;
    m_MobileMTRendering = false;
    m_Stereoscopic3D = false;
    androidShowActivityIndicatorOnLoading = -1;
    iosShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    iosAllowHTTPDownload = true;
    allowedAutorotateToPortrait = allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    use32BitDisplayBuffer = true;
    uiUse16BitDepthBuffer = false;
    disableDepthAndStencilBuffers = false;
    ignoreAlphaClear = false;
    defaultIsFullScreen = defaultIsNativeResolution = true;
    runInBackground = captureSingleScreen = false;
    overrideIPodMusic = prepareIOSForRecording = false;
    submitAnalytics = true;
    usePlayerLog = true;
    bakeCollisionMeshes = useMacAppStoreValidation = visibleInBackground = false;
    allowFullscreenSwitch = true;
    macFullscreenMode = 2;
    d3d9FullscreenMode = d3d11FullscreenMode = 1;
    forceSingleInstance = resizableWindow = gpuSkinning = false;
    xboxPIXTextureCapture = xboxEnableAvatar = xboxEnableKinect = xboxEnableKinectAutoTracking = false;
    xboxSpeechDB = 0;
    xboxEnableFitness = xboxEnableHeadOrientation = xboxEnableGuest = xboxEnablePIXSampling = false;
    n3dsDisableStereoscopicView = false;
    n3dsEnableSharedListOpt = true;
    n3dsEnableVSync = false;
    xboxOneResolution = 0;
    videoMemoryForVertexBuffers = psp2PowerMode = 0;
    psp2AcquireBGM = true;
    wiiUTVResolution = 0;
    wiiUGamePadMSAA = 1;
    wiiUSupportsNunchuk = wiiUSupportsClassicController = wiiUSupportsBalanceBoard = false;
    wiiUSupportsMotionPlus = wiiUSupportsProController = false;
    wiiUAllowScreenCapture = true;
    wiiUControllerCount = 0;
    bundleIdentifier = "com.Company.ProductName";
    bundleVersion = "1.0";
    metroEnableIndependentInputSource = metroEnableLowLatencyPresentationAPI = false;
    xboxOneDisableKinectGpuReservation = false;
    virtualRealitySupported = false;
}

// Pulls an out-of-range value to the nearest bound: a stored rendering path of 7 becomes 3, a
// colour space of -1 becomes 0. GetDesiredColorSpace returns the field without a check of its own,
// so it depends on this clamp.
void PlayerSettings::CheckConsistency()
{
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 3);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

// The index is the settings' own numbering and not ScreenManager's orientation number: landscape
// right is 2 here but orientation 4 there. EnableOrientationsFromPlayerSettings pairs the two by
// hand, so reordering these cases would swap orientations without a compile error.
bool PlayerSettings::GetAutoRotationAllowed(int32_t index) const
{
    switch (index)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        ErrorString("orientation out of range");
        return false;
    }
}

// The order of the calls defines the stored layout, whatever the order of the members in the
// header. Reading and writing share these calls, so moving, adding or dropping one also changes
// how existing data is read.
template <class TransferFunction> void PlayerSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(kTransferVersion);
    // Remapping concerns object references only, so this branch visits the four fields that hold
    // them and leaves out the plain values. A new PPtr field has to be listed here as well as in
    // the full layout below, or remapping would miss it.
    if constexpr (TransferFunction::kIsRemapping)
    {
        transfer.Transfer(defaultCursor, "defaultCursor");
        transfer.Transfer(m_VirtualRealitySplashScreen, "m_VirtualRealitySplashScreen");
        transfer.Transfer(ps3SplashScreen, "ps3SplashScreen");
        transfer.Transfer(preloadedAssets, "preloadedAssets");
        return;
    }
    else
    {
        // Each pair holds a field's address and its stored name, so the lambda works on the member
        // itself. Strings vary in length, so each one gets its own Align.
        auto strings = [&transfer](std::initializer_list<std::pair<LabelledString*, const char*>> fields) {
            for (const auto& [field, name] : fields)
            {
                transfer.Transfer(*field, name);
                transfer.Align();
            }
        };
        // Transfers the run back to back and aligns once at its end. The grouping is therefore
        // part of the layout: joining two lists drops the Align between them, and splitting one
        // adds an Align.
        auto bools = [&transfer](std::initializer_list<std::pair<bool*, const char*>> fields) {
            for (const auto& [field, name] : fields)
                transfer.Transfer(*field, name);
            transfer.Align();
        };
        // Adds no Align, so a caller that needs one after the run makes it. It takes int32_t
        // pointers only; the unsigned xboxSpeechDB goes through a direct call for that reason.
        auto ints = [&transfer](std::initializer_list<std::pair<int32_t*, const char*>> fields) {
            for (const auto& [field, name] : fields)
                transfer.Transfer(*field, name);
        };

        bools({{&AndroidProfiler, "AndroidProfiler"}});
        ints({{&defaultScreenOrientation, "defaultScreenOrientation"}, {&targetDevice, "targetDevice"}});
        bools({{&useOnDemandResources, "useOnDemandResources"}});
        ints({{&accelerometerFrequency, "accelerometerFrequency"}});
        transfer.Align();
        strings({{&companyName, "companyName"}, {&productName, "productName"}});
        transfer.Transfer(defaultCursor, "defaultCursor");
        transfer.Transfer(cursorHotspot, "cursorHotspot");
        transfer.Transfer(m_VirtualRealitySplashScreen, "m_VirtualRealitySplashScreen");
        ints({{&defaultScreenWidth, "defaultScreenWidth"},
              {&defaultScreenHeight, "defaultScreenHeight"},
              {&defaultScreenWidthWeb, "defaultScreenWidthWeb"},
              {&defaultScreenHeightWeb, "defaultScreenHeightWeb"},
              {&m_RenderingPath, "m_RenderingPath"},
              {&m_MobileRenderingPath, "m_MobileRenderingPath"},
              {&m_ActiveColorSpace, "m_ActiveColorSpace"}});
        bools({{&m_MTRendering, "m_MTRendering"},
               {&m_MobileMTRendering, "m_MobileMTRendering"},
               {&m_Stereoscopic3D, "m_Stereoscopic3D"}});
        // The iOS field comes before the Android one, the reverse of the header's order; the
        // layout follows this line.
        ints({{&iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading"},
              {&androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading"},
              {&iosAppInBackgroundBehavior, "iosAppInBackgroundBehavior"},
              {&displayResolutionDialog, "displayResolutionDialog"}});
        bools({{&iosAllowHTTPDownload, "iosAllowHTTPDownload"},
               {&allowedAutorotateToPortrait, "allowedAutorotateToPortrait"},
               {&allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown"},
               {&allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight"},
               {&allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft"},
               {&useOSAutorotation, "useOSAutorotation"},
               {&use32BitDisplayBuffer, "use32BitDisplayBuffer"},
               {&disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers"}});
        // Stays apart from the list above because the Align between them belongs to the layout.
        // "Override IPod Music" and "Prepare IOS For Recording" are stored names with spaces and
        // have to stay letter for letter.
        bools({{&defaultIsFullScreen, "defaultIsFullScreen"},
               {&defaultIsNativeResolution, "defaultIsNativeResolution"},
               {&runInBackground, "runInBackground"},
               {&captureSingleScreen, "captureSingleScreen"},
               {&overrideIPodMusic, "Override IPod Music"},
               {&prepareIOSForRecording, "Prepare IOS For Recording"},
               {&submitAnalytics, "submitAnalytics"},
               {&usePlayerLog, "usePlayerLog"},
               {&bakeCollisionMeshes, "bakeCollisionMeshes"},
               {&forceSingleInstance, "forceSingleInstance"},
               {&resizableWindow, "resizableWindow"},
               {&useMacAppStoreValidation, "useMacAppStoreValidation"},
               {&gpuSkinning, "gpuSkinning"},
               {&xboxPIXTextureCapture, "xboxPIXTextureCapture"},
               {&xboxEnableAvatar, "xboxEnableAvatar"},
               {&xboxEnableKinect, "xboxEnableKinect"},
               {&xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking"},
               {&xboxEnableFitness, "xboxEnableFitness"},
               {&visibleInBackground, "visibleInBackground"},
               {&allowFullscreenSwitch, "allowFullscreenSwitch"}});
        ints({{&macFullscreenMode, "macFullscreenMode"},
              {&d3d9FullscreenMode, "d3d9FullscreenMode"},
              {&d3d11FullscreenMode, "d3d11FullscreenMode"}});
        transfer.Align();
        transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
        // Three lists of one bool each, so each value is followed by its own Align; in a single
        // list the three would lie side by side.
        bools({{&xboxEnableHeadOrientation, "xboxEnableHeadOrientation"}});
        bools({{&xboxEnableGuest, "xboxEnableGuest"}});
        bools({{&xboxEnablePIXSampling, "xboxEnablePIXSampling"}});
        bools({{&n3dsDisableStereoscopicView, "n3dsDisableStereoscopicView"},
               {&n3dsEnableSharedListOpt, "n3dsEnableSharedListOpt"},
               {&n3dsEnableVSync, "n3dsEnableVSync"},
               {&uiUse16BitDepthBuffer, "uiUse16BitDepthBuffer"},
               {&ignoreAlphaClear, "ignoreAlphaClear"}});
        ints({{&xboxOneResolution, "xboxOneResolution"}});
        transfer.Transfer(ps3SplashScreen, "ps3SplashScreen");
        ints({{&videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers"}, {&psp2PowerMode, "psp2PowerMode"}});
        bools({{&psp2AcquireBGM, "psp2AcquireBGM"}});
        ints({{&wiiUTVResolution, "wiiUTVResolution"}, {&wiiUGamePadMSAA, "wiiUGamePadMSAA"}});
        bools({{&wiiUSupportsNunchuk, "wiiUSupportsNunchuk"},
               {&wiiUSupportsClassicController, "wiiUSupportsClassicController"},
               {&wiiUSupportsBalanceBoard, "wiiUSupportsBalanceBoard"},
               {&wiiUSupportsMotionPlus, "wiiUSupportsMotionPlus"},
               {&wiiUSupportsProController, "wiiUSupportsProController"},
               {&wiiUAllowScreenCapture, "wiiUAllowScreenCapture"}});
        ints({{&wiiUControllerCount, "wiiUControllerCount"}});
        transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
        strings({{&bundleIdentifier, "bundleIdentifier"}, {&bundleVersion, "bundleVersion"}});
        transfer.Transfer(preloadedAssets, "preloadedAssets");
        bools({{&metroEnableIndependentInputSource, "metroEnableIndependentInputSource"},
               {&metroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI"},
               {&xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation"}});
        bools({{&virtualRealitySupported, "virtualRealitySupported"}});
        transfer.Align();
        strings({{&cloudProjectId, "cloudProjectId"}, {&projectName, "projectName"}, {&organizationId, "organizationId"}});
        // The last field has no Align after it, so a field appended below would follow the bool
        // directly.
        transfer.Transfer(cloudEnabled, "cloudEnabled");
    }
}

// Transfer is a template whose body is visible only in this file, so its instantiations have to be
// made here, after that body.
QUARN_DEFINE_OBJECT_TRANSFERS(PlayerSettings)

PlayerSettings* GetPlayerSettingsPtr()
{
    // The slot can be empty or hold an object of another class; both give null. The class ID is
    // compared first because static_cast checks nothing itself.
    Object* manager = GetManagerPtrBySlot(kPlayerSettingsSlot);
    if (manager == nullptr || manager->GetDynamicClassID() != PlayerSettings::kClassID)
        return nullptr;
    return static_cast<PlayerSettings*>(manager);
}

// Dereferences the pointer untested, so code that can run before the managers are loaded has to
// call GetPlayerSettingsPtr and handle null.
PlayerSettings& GetPlayerSettings()
{
    return *GetPlayerSettingsPtr();
}

namespace
{
// Passed to the class registration below. Each call names the class, the former field name and the
// name Transfer uses now, so a value stored as "iPhoneBundleVersion" belongs to bundleVersion. The
// third argument must equal the string in Transfer, so renaming a field there means updating its
// entry here and adding one for the name given up.
void InitializePlayerSettingsClass()
{
    RegisterRenamedField("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterRenamedField("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterRenamedField("PlayerSettings", "iPhoneBundleIdentifier", "bundleIdentifier");
    RegisterRenamedField("PlayerSettings", "iPhoneBundleVersion", "bundleVersion");
    RegisterRenamedField("PlayerSettings", "enableHWStatistics", "submitAnalytics");
}
} // namespace

QUARN_REGISTER_CLASS(PlayerSettings, PlayerSettings, &InitializePlayerSettingsClass, nullptr, nullptr)
