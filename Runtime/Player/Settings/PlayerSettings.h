// PlayerSettings: the global manager carrying the project's build-time player configuration: identity texts,
// screen and orientation defaults, rendering choices, application behaviour and options of other platforms
// that are stored but have no effect here. Read from the global managers file; read-only afterwards.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

/// The aspect ratios a standalone window offers.
struct AspectRatios
{
    QUARN_TRANSFER_TYPE("AspectRatios")

    bool others = true;
    bool ratio4x3 = true;
    bool ratio5x4 = true;
    bool ratio16x10 = true;
    bool ratio16x9 = true;
};

class PlayerSettings : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(PlayerSettings, GlobalGameManager)

public:
    static constexpr int32_t kTransferVersion = 8;

    PlayerSettings(MemoryLabel label, ObjectCreationMode mode);
    ~PlayerSettings() override;

    void Reset() override;
    /// Clamps the rendering path into 0..3 and the colour space into 0..1.
    void CheckConsistency() override;

    /// 0 portrait, 1 upside down, 2 landscape right, 3 landscape left; anything else logs and is false.
    bool GetAutoRotationAllowed(int32_t index) const;
    /// The stored colour space when the device reads and writes sRGB, else 0 (gamma).
    int32_t GetDesiredColorSpace(bool deviceHasSRGB) const { return deviceHasSRGB ? m_ActiveColorSpace : 0; }
    int32_t GetMobileRenderingPath() const { return m_MobileRenderingPath; }
    bool GetSubmitAnalytics() const { return submitAnalytics; }

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

    LabelledString cloudProjectId;
    bool cloudEnabled = false;
    LabelledString projectName;
    LabelledString organizationId;
    LabelledString companyName;
    LabelledString productName;
    PPtr<Object> m_VirtualRealitySplashScreen;
    PPtr<Object> defaultCursor;
    Vector2f cursorHotspot;
    bool AndroidProfiler = false;
    int32_t defaultScreenOrientation = 0;
    int32_t targetDevice = 0;
    bool useOnDemandResources = false;
    int32_t accelerometerFrequency = 0;
    int32_t defaultScreenWidth = 0;
    int32_t defaultScreenHeight = 0;
    int32_t defaultScreenWidthWeb = 0;
    int32_t defaultScreenHeightWeb = 0;
    int32_t displayResolutionDialog = 0;
    AspectRatios m_SupportedAspectRatios;
    int32_t m_RenderingPath = 0;
    int32_t m_MobileRenderingPath = 0;
    int32_t m_ActiveColorSpace = 0;
    bool m_MTRendering = false;
    bool m_MobileMTRendering = false;
    bool m_Stereoscopic3D = false;
    int32_t androidShowActivityIndicatorOnLoading = 0;
    int32_t iosShowActivityIndicatorOnLoading = 0;
    int32_t iosAppInBackgroundBehavior = 0;
    bool iosAllowHTTPDownload = false;
    bool allowedAutorotateToPortrait = false;
    bool allowedAutorotateToPortraitUpsideDown = false;
    bool allowedAutorotateToLandscapeRight = false;
    bool allowedAutorotateToLandscapeLeft = false;
    bool useOSAutorotation = false;
    bool use32BitDisplayBuffer = false;
    bool uiUse16BitDepthBuffer = false;
    bool disableDepthAndStencilBuffers = false;
    bool ignoreAlphaClear = false;
    bool defaultIsFullScreen = false;
    bool defaultIsNativeResolution = false;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool overrideIPodMusic = false;
    bool prepareIOSForRecording = false;
    bool submitAnalytics = false;
    bool usePlayerLog = false;
    bool bakeCollisionMeshes = false;
    bool useMacAppStoreValidation = false;
    bool visibleInBackground = false;
    bool allowFullscreenSwitch = false;
    int32_t macFullscreenMode = 0;
    int32_t d3d9FullscreenMode = 0;
    int32_t d3d11FullscreenMode = 0;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    uint32_t xboxSpeechDB = 0;
    bool xboxEnableFitness = false;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    bool xboxEnablePIXSampling = false;
    bool n3dsDisableStereoscopicView = false;
    bool n3dsEnableSharedListOpt = false;
    bool n3dsEnableVSync = false;
    int32_t xboxOneResolution = 0;
    PPtr<Object> ps3SplashScreen;
    int32_t videoMemoryForVertexBuffers = 0;
    int32_t psp2PowerMode = 0;
    bool psp2AcquireBGM = false;
    int32_t wiiUTVResolution = 0;
    int32_t wiiUGamePadMSAA = 0;
    bool wiiUSupportsNunchuk = false;
    bool wiiUSupportsClassicController = false;
    bool wiiUSupportsBalanceBoard = false;
    bool wiiUSupportsMotionPlus = false;
    bool wiiUSupportsProController = false;
    bool wiiUAllowScreenCapture = false;
    int32_t wiiUControllerCount = 0;
    LabelledString bundleIdentifier;
    LabelledString bundleVersion;
    dynamic_array<PPtr<Object>> preloadedAssets;
    bool metroEnableIndependentInputSource = false;
    bool metroEnableLowLatencyPresentationAPI = false;
    bool xboxOneDisableKinectGpuReservation = false;
    bool virtualRealitySupported = false;
};

/// The player settings of slot 0; null before the global managers are loaded.
PlayerSettings* GetPlayerSettingsPtr();
/// The same, for callers that run only after start-up loaded it.
PlayerSettings& GetPlayerSettings();
