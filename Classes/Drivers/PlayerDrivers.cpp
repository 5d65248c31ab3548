// The player's drivers. Module order: animation, audio, cloud web services, particle systems, legacy
// particles, 3D physics, 2D physics, text rendering, UI canvas, analytics, connect settings, immediate-mode
// GUI; each module adds its registration function to the module list below, in that order, when it is built.
// The binding driver is the core bindings' start-up routine, which holds the list of binding families.
#include "Classes/Drivers/PlayerDrivers.h"

#include "Platform/Shell/Keyboard.h"
#include "Platform/Tollan/Collector.h"
#include "Runtime/Camera/Rendering/GraphicsSettings.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Core/Loop/PlayerLoopGraphics.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/IMGUI/Module/IMGUIModuleRegistration.h"
#include "Runtime/GI/Settings/LightmapSettings.h"
#include "Runtime/Lighting/Cameras/CameraPasses.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Loading/AssetBundles/AssetBundleDownloadStream.h"
#include "Runtime/Loading/Jobs/BackgroundJobQueue.h"
#include "Runtime/Loading/LoadingClasses.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/Preload/PreloadManager.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Network/DownloadCache.h"
#include "Runtime/Services/Analytics/QuarnConnectSettings.h"
#include "Runtime/Services/Bindings/ServicesBindings.h"
#include "Runtime/Animation/Core/AnimationClasses.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorScriptCalls.h"
#include "Runtime/Animation/Director/DirectorModule.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Audio/Core/AudioClasses.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Physics2D/Core/Physics2DClasses.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Objects/Registry/RegisterAllClasses.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/Loop/PlayerLoopServices.h"
#include "Runtime/Player/SceneHousekeeping.h"
#include "Runtime/Player/StartupHooks.h"
#include "Runtime/Scripting/Bindings/CoreBindings.h"
#include "Runtime/Text/Module/TextRenderingModule.h"
#include "Runtime/Text/TextClasses.h"
#include "Runtime/UI/Bindings/UIModuleRegistration.h"
#include "Runtime/UI/UIClasses.h"
#include "Runtime/LegacyGUI/LegacyGUIClasses.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/Scripting/Core/LoadTimeMethods.h"
#include "Runtime/Scripting/Core/ScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingFinalizers.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "Runtime/Shaders/Assets/ShaderAssetClasses.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Rendering/BuiltinTimeParameters.h"
#include "Runtime/Shaders/Rendering/GrabPass.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/ShellGlue/EngineEntryPoints.h"
#include "Runtime/ShellGlue/PluginMessageArguments.h"
#include "Runtime/ShellGlue/PluginMessages.h"
#include "Runtime/ShellGlue/Screen/ScreenManagerIPhone.h"
#include "Runtime/ShellGlue/Services/PlayerPreferences.h"

#define QUARN_OPTIONAL_MODULES(X) X(Animation) X(Director) X(Physics2D) X(Audio) X(Particles) X(UI) X(IMGUI) X(TextRendering)

#define QUARN_CALL_MODULE(Name) RegisterModule_##Name();

namespace
{
/// The class driver: the class list of every library with native classes.
void RegisterPlayerClassLists()
{
    RegisterObjectModelClasses();
    RegisterPlayerClasses();
    RegisterScriptingClasses();
    RegisterLoadingClasses();
    RegisterServicesClasses();
    RegisterTextureClasses();
    RegisterShaderAssetClasses();
    RegisterMeshesClasses();
    RegisterTextClasses();
    RegisterUIClasses();
    RegisterLegacyGUIClasses();
    RegisterCameraRenderingClasses();
    RegisterLightingClasses();
    RegisterGIClasses();
    RegisterPhysics2DClasses();
    RegisterPhysicsClasses();
    RegisterAudioClasses();
    RegisterParticlesClasses();
    RegisterAnimationClasses();
    RegisterDirectorClasses();
    RegisterAnimatorClasses();
}

const PlayerStartupHooks kStartupHooks{
    &InitPropertyNameRegistry,
    // The pool makes its textures through the texture module's operations.
    [] {
        InstallTempRenderTextureOps();
        CreateTempRenderTexturePool();
    },
    &DestroyTempRenderTexturePool,
    [] {
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ClearFreeList();
    },
    [] { return CheckMinimumGraphicsAPI(GetGraphicsCaps()); },
    [] {
        if (IsGfxDeviceCreated())
            GetGfxDevice().FlushCommands();
    },
    [](float timeSinceSceneLoad) {
        if (IsGfxDeviceCreated())
            SetBuiltinTimeParameters(timeSinceSceneLoad);
    },
    [] {
        if (IsGfxDeviceCreated())
            GetGfxDevice().InvalidateState();
    },
    &tollan::CollectGarbage,
    &PrepareRenderersForFrame,
    // The hardware report comes with the statistics service.
    nullptr,
    &Lumenkit::ForgetGrabPassTextures,
    &WarmupPreloadedShadersAtStartup,
    [] { PlayerPrefsSave(); },
};

/// The loop's steps of the graphics device and the shell.
const PlayerLoopServices kLoopServices = [] {
    PlayerLoopServices services{};
    FillPlayerLoopGraphicsServices(services);
    // After rendering the dynamic vertex buffers' frame ends; the device recycles the chunks of that frame.
    services.endOfFrameDeviceMaintenance = [](int) { PlayerLoopDeviceMaintenance(AdvanceDynamicVBOFrame()); };
    services.processPendingShellEvents = &QuarnProcessPendingShellEvents;
    // The completions background jobs queued for the main thread, in queue order.
    services.runBackgroundJobCompletions = [] {
        if (BackgroundJobQueue* queue = GetBackgroundJobQueuePtr())
            queue->ExecuteMainThreadJobs();
    };
    services.deliverPluginMessages = [] { DeliverPluginMessages(GetPluginMessageQueue()); };
    services.runPendingFinalizers = [] { RunPendingScriptingFinalizers(); };
    // Scene loads a script asks for finish here, within the frame's loading budget.
    services.integrateAsyncLoads = [] {
        if (PreloadManager* preload = GetPreloadManagerPtr())
            preload->UpdateWithBudget();
    };
    services.markFinishedWebRequests = &CompleteFinishedAssetBundleDownloads;
    services.releaseGrabPassTextures = &Lumenkit::ReleaseGrabPassTextures;
    services.renderOffscreenCameras = &RenderOffscreenCameras;
    services.renderDisplayCameras = &RenderCameras;
    services.rendererScenePendingChanges = &LightingFrameStart;
    services.prepareRenderersForFrame = &PrepareRenderersForFrame;
    services.rendererSceneEndOfFrame = &LightingFrameEnd;
    services.setShaderTimeValues = [] {
        if (IsGfxDeviceCreated())
            SetBuiltinTimeParameters(-1.0f);
    };
    return services;
}();

/// What loads ask of the scripting runtime, the player and the shell. Graphics uploads, procedural materials
/// and audio have no code in this program yet, so their entries stay empty.
const LoadingServices kLoadingServices{
    &GetScriptingDomain,
    &AttachScriptingThread,
    &DetachScriptingThread,
    &InvokeLoadTimeMethod,
    &UnloadPreviousScenes,
    &PostLoadSceneHousekeeping,
    &MarkLevelLoadedOnTimeManager,
    &UnloadAssetBundle,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &QuarnKeyboardHide,
    nullptr,
};

/// The back ends device creation makes, and the render-texture code's steps after it.
const GfxDeviceCreationServices kGfxDeviceServices{
    [](int level) -> GfxDevice* { return CreateGfxDeviceGLES(level); },
    nullptr,
    &InitializeRenderTextureMap,
    [] { RenderTexture::SetActive(nullptr, 0, -1, 0); },
};
} // namespace

void RegisterAllModules()
{
    QUARN_OPTIONAL_MODULES(QUARN_CALL_MODULE)
    // The animator's internal calls come with the animation module.
    RegisterAnimatorBindings();
    // The cloud services' and analytics' internal calls.
    RegisterServicesBindings();
}

void InstallPlayerDrivers()
{
    SetClassDriver(&RegisterPlayerClassLists);
    SetInternalCallDriver(&RegisterCoreBindings);
    SetPlayerStartupHooks(&kStartupHooks);
    SetPlayerLoopServices(&kLoopServices);
    SetLoadingServices(&kLoadingServices);
    SetPluginMessageSender(&SendPluginMessageToScripts);
    SetGfxDeviceCreationServices(&kGfxDeviceServices);
    InstallDownloadCacheHooks();
    InstallPlayerPrefsHooks();
    InstallScreenManagerIPhone();
    // Script behaviours load and store their scripts' fields.
    InstallScriptFieldTransfers();
    // Culling animators ask whether their renderers are in the scene and visible.
    SetAnimatorRendererVisibilityQuery([](Object* object) {
        if (!IsDerivedFromClassID(object->GetClassID(), Renderer::kClassID))
            return false;
        const auto* renderer = static_cast<const Renderer*>(object);
        return renderer->GetSceneHandle() != -1 && renderer->IsVisibleInScene();
    });

    SetStartupRegistration(&RegisterAllModules);
}
