// The serialized file of the seed corpora, written from live objects through the serialized-file writer.
#include "fuzz/SerializedFileSeed.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/LegacyGUI/Layer/GUILayer.h"
#include "Runtime/LegacyGUI/Texture/GUITexture.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics/Bodies/Rigidbody.h"
#include "Runtime/Physics/Colliders/BoxCollider.h"
#include "Runtime/Physics/Manager/PhysicsManager.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/CircleCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/EdgeCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonCollider2D.h"
#include "Runtime/Physics2D/Core/Joints/DistanceJoint2D.h"
#include "Runtime/Physics2D/Core/Joints/HingeJoint2D.h"
#include "Runtime/Physics2D/Core/Joints/SpringJoint2D.h"
#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Audio/Core/Listener/AudioListener.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/GUIText/GUIText.h"
#include "Runtime/Text/TextMesh/TextMesh.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "Runtime/UI/Group/CanvasGroup.h"
#include "Runtime/UI/Renderer/CanvasRenderer.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/Settings/PhysicsMaterial2D.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Services/Analytics/QuarnConnectSettings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Lighting/Flares/Flare.h"
#include "Runtime/Lighting/Flares/FlareLayer.h"
#include "Runtime/Lighting/Flares/LensFlare.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
/// Number of game objects in every seed: a root, two children, a grandchild.
constexpr int kObjectCount = 4;
/// Parent of each game object's transform (-1 for the root).
constexpr int kParents[kObjectCount] = {-1, 0, 0, 1};
/// The preload data's path ID, after the hierarchy's.
constexpr int64_t kPreloadPathID = 100;
/// Path IDs of the shader asset and the shader name map, after the preload data's.
constexpr int64_t kShaderPathID = 101;
constexpr int64_t kScriptMapperPathID = 102;
/// Path ID of a material of that shader.
constexpr int64_t kMaterialPathID = 103;
/// Path ID of a variant collection listing that shader and the external one.
constexpr int64_t kCollectionPathID = 104;
/// Path ID of a 4 x 4 RGBA32 texture with its three mips.
constexpr int64_t kTexturePathID = 105;
/// Path ID of a 64 x 32 render texture, 2 samples, half-float colour and 16-bit depth.
constexpr int64_t kRenderTexturePathID = 106;
/// Path IDs of the 2D physics settings, a material, and a game object with a Transform, a body and the four
/// colliders (110 to 118).
constexpr int64_t kPhysicsPathID = 110;
/// Path IDs of the 3D physics manager and of an inactive game object with a Transform and a kinematic,
/// interpolating, continuous body and a box collider of size (1, 2, 3) centred at (0, 0.5, 0) (330 to 334). The manager's layer matrix is the same run as the 2D settings'.
constexpr int64_t kPhysics3DPathID = 330;
/// Path IDs of a sprite cut from the texture and a game object with a Transform and a sprite renderer of it.
constexpr int64_t kSpritePathID = 120;
/// Path IDs of a sprite of the whole texture with its pivot at its bottom, and a game object with a Transform
/// and a sprite renderer of it on the material, behind the scene and mirrored on y (150 to 153).
constexpr int64_t kFeetSpritePathID = 150;
/// Path IDs of a distance, a hinge and a spring joint on the 2D physics game object.
constexpr int64_t kJointPathID = 140;
/// The audio manager (audio off, so no kit starts), a clip naming a bank in a resource file, and a game object
/// with a Transform, a source of the clip and a listener (130 to 135).
constexpr int64_t kAudioPathID = 130;
/// A game object with a Transform and a renderer of two material slots, two subset indices and the lowest
/// sorting order (160 to 162), and one with a Transform and an orthographic camera (163 to 165).
constexpr int64_t kRendererPathID = 160;
constexpr int64_t kCameraPathID = 163;
/// A game object with a rect transform, a screen canvas of the highest sorting order, a half-faded canvas
/// group and a canvas renderer (190 to 194).
constexpr int64_t kCanvasPathID = 190;
/// The renderer's game object: its name finds its stored layer (8) in the hostile seeds.
constexpr char kRendererHolderName[] = "Seed/Painter";
constexpr uint32_t kRendererHolderLayer = 8;
/// Path IDs of a 4 x 4 RGBA32 cube map, a 4 x 4 x 2 ARGB32 volume with its mips and the render settings
/// (flat ambient, linear fog, the cube map as custom reflection).
constexpr int64_t kCubemapPathID = 180;
constexpr int64_t kVolumePathID = 181;
constexpr int64_t kRenderSettingsPathID = 182;
/// A game object with a Transform and a spot light that casts shadows and names no cookie (183 to 185); the
/// render settings name it as the sun.
constexpr int64_t kLightPathID = 183;
/// A flare over the seed texture (layout 0, three elements from image 10 up), a game object with a Transform and
/// a lens flare of it (291 to 293), and the lens camera's flare layer (294).
constexpr int64_t kFlarePathID = 290;
/// Path IDs of a compressed and a raw mesh, a game object with a Transform, a mesh filter and a mesh renderer of
/// them, and a game object with a Transform and a line renderer (170 to 178).
constexpr int64_t kMeshPathID = 170;
/// Path IDs of an animation clip with every curve kind, a compiled clip, bindings and an event, and of the same
/// clip compressed (220, 221).
constexpr int64_t kAnimationClipPathID = 220;
/// Path ID of an animator controller whose one state plays the first clip (230).
constexpr int64_t kAnimatorControllerPathID = 230;
/// Path ID of an avatar of three nodes with a two-node humanoid whose node map loading rebuilds (260).
constexpr int64_t kAvatarPathID = 260;
/// Path ID of a controller that lists both clips (240): its clip binding set, built after load, merges the plain
/// and the compressed clip's bindings.
constexpr int64_t kTwoClipControllerPathID = 240;
/// Path IDs of a bitmap font of three glyph records and a game object with a Transform, a text mesh of
/// markup in that font and a mesh renderer (270 to 274).
constexpr int64_t kTextPathID = 270;
/// The banner of the lens camera's GUI layer: its game object, transform and textured element, then the layer.
constexpr int64_t kGUIPathID = 280;
/// The banner's borders as stored, and the first word of its colour (0.75) after its texture reference.
constexpr uint32_t kBannerBorder = 12;
constexpr uint32_t kBannerColorRed = 0x3F400000u;
/// A text the lens camera's GUI layer draws in the bitmap font: its game object, transform and text element
/// (285 to 287). Its anchor and alignment (one word), pixel offset, line spacing and tab size as stored, and its
/// font size and style before its colour.
constexpr int64_t kGUITextPathID = 285;
/// The project's connect settings: analytics on in test mode with its two URLs, purchasing on.
constexpr int64_t kConnectSettingsPathID = 320;
constexpr uint32_t kGUITextPlacement = 0x00010004u;
constexpr float kGUITextOffset[2] = {3.0f, -2.0f};
constexpr float kGUITextLineSpacing = 1.5f;
constexpr float kGUITextTabSize = 4.0f;
constexpr uint32_t kGUITextFontSize = 13;
constexpr uint32_t kGUITextFontStyle = 2;
constexpr uint32_t kGUITextColor = 0x80402010u;
/// A particle system with its renderer on an inactive game object (300 to 303). Its gravity modifier and
/// capacity (one run), its emission rate,
/// its shape's type, radius and angle, and its shape's arc and placement mode as stored, each a run of its own.
constexpr int64_t kParticlesPathID = 300;
/// A legacy brazier (310 to 314): a game object with a Transform, an ellipsoid emitter whose sizes, energies and
/// emissions are one run, an animator whose force, damping and growth are another, and a renderer whose size
/// limit and 2 x 2 sheet are a third.
constexpr int64_t kLegacyParticlesPathID = 310;
constexpr float kLegacyEmitterRun[6] = {0.3125f, 0.4375f, 1.25f, 1.75f, 7.5f, 9.5f};
constexpr float kLegacyDamping = 0.8125f;
constexpr float kLegacyMaxSize = 0.3f;
constexpr float kParticleGravity = 0.625f;
constexpr uint32_t kParticleCapacity = 777;
constexpr float kParticleRate = 13.5f;
constexpr uint32_t kParticleShapeType = 8;
constexpr float kParticleShapeRadius = 0.75f;
constexpr float kParticleShapeAngle = 33.0f;
constexpr float kParticleShapeArc = 270.0f;
constexpr uint32_t kParticlePlacement = 2;
/// An ID no live object has, stored as path 7 of the external file.
constexpr InstanceID kExternalObjectID = 424242;

Quarn::GameObject* NewGameObject(const char* name)
{
    Object* object = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    auto* go = static_cast<Quarn::GameObject*>(object);
    go->SetName(name);
    go->SetActive(false);
    return go;
}
} // namespace

namespace
{
/// The seed of `kind`; with `jointVersion` above 0 the joints' types are stored as of that class version, with
/// `lightVersion` above 0 the light's.
/// A clip whose object curve shows `sprite` and whose compiled clip is a stepped stream of that curve's index
/// and one constant, bound to the sprite renderer.
AnimationClip* NewSeedClip(bool compressed, Object* sprite)
{
    auto* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    clip->SetName(compressed ? "Seed/CompressedClip" : "Seed/Clip");
    clip->SetCompressed(compressed);
    QuaternionCurve turn;
    turn.path = "Arm";
    turn.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.0f, Quaternionf{0, 0, 0, 1}));
    turn.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.5f, Quaternionf{0, 0.6f, 0, 0.8f}));
    clip->GetRotationCurves().push_back(turn);
    FloatCurve alpha;
    alpha.attribute = "m_Color.a";
    alpha.classID = ClassIDOf("SpriteRenderer");
    alpha.curve.AddKey(Keyframe(0.0f, 1.0f));
    clip->GetFloatCurves().push_back(alpha);
    PPtrCurve sprites;
    sprites.attribute = "m_Sprite";
    sprites.classID = ClassIDOf("SpriteRenderer");
    sprites.curve.push_back({0.0f, PPtr<Object>(sprite)});
    sprites.curve.push_back({0.5f, PPtr<Object>(sprite)});
    clip->GetPPtrCurves().push_back(sprites);
    AnimationEvent step;
    step.time = 0.25f;
    step.functionName = "Footstep";
    step.objectReferenceParameter = PPtr<Object>(sprite);
    clip->GetEvents().push_back(step);

    gaitrix::memory::ChainedAllocator& blocks = clip->GetBlobAllocator();
    gaitrix::ClipMuscleConstant* muscle = clip->GetOrCreateMuscleClip();
    auto* compiled = new (blocks.Allocate(sizeof(gaitrix::Clip), 8)) gaitrix::Clip();
    const float inf = std::numeric_limits<float>::infinity();
    const uint32_t words[] = {0, 1, 0, 0, 0, 0, 0, 0x3F000000u, 1, 0, 0, 0, 0, 0, std::bit_cast<uint32_t>(inf), 0};
    gaitrix::OffsetPtrArray<uint32_t> stream(compiled->m_StreamedClip.data, compiled->m_StreamedClip.dataCount, &blocks);
    stream.Resize(uint32_t(std::size(words)));
    std::memcpy(stream.data(), words, sizeof(words));
    compiled->m_StreamedClip.curveCount = 1;
    gaitrix::OffsetPtrArray<float> constants(compiled->m_ConstantClip.data, compiled->m_ConstantClip.dataCount, &blocks);
    constants.Resize(1);
    constants[0] = 1.0f;
    muscle->m_Clip.Set(compiled);
    muscle->m_LoopTime = true;
    clip->SetMuscleClipSize(1024);
    GenericBinding shown;
    shown.attribute = 0x5678;
    shown.classID = uint16_t(ClassIDOf("SpriteRenderer"));
    shown.isPPtrCurve = 1;
    GenericBinding faded = shown;
    faded.isPPtrCurve = 0;
    clip->GetBindingConstant().genericBindings.push_back(shown);
    clip->GetBindingConstant().genericBindings.push_back(faded);
    clip->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(sprite));
    return clip;
}

/// A chain of three nodes with its poses, a humanoid of the middle node and one the chain lacks, an empty
/// humanoid node map, and a path table.
Avatar* NewSeedAvatar()
{
    auto* avatar = static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (avatar == nullptr)
        return nullptr;
    avatar->SetName("Seed/Avatar");
    gaitrix::memory::ChainedAllocator& blocks = avatar->GetBlobAllocator();
    gaitrix::AvatarConstant* constant = avatar->GetOrCreateAvatarConstant();
    auto chain = [&blocks](const std::vector<uint32_t>& ids) {
        gaitrix::Skeleton* skeleton = gaitrix::CreateSkeleton(uint32_t(ids.size()), 0, blocks);
        for (uint32_t i = 0; i < ids.size(); ++i)
        {
            skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
            skeleton->m_Node[i].m_AxesId = -1;
            skeleton->m_ID[i] = ids[i];
        }
        return skeleton;
    };
    gaitrix::Skeleton* skeleton = chain({0, 0x5EED01, 0x5EED02});
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(gaitrix::CreateSkeletonPose(*skeleton, blocks));
    constant->m_DefaultPose.Set(gaitrix::CreateSkeletonPose(*skeleton, blocks));
    auto* human = new (blocks.Allocate(sizeof(gaitrix::Human), 16)) gaitrix::Human();
    gaitrix::Skeleton* humanSkeleton = chain({0x5EED01, 0x5EED09});
    human->m_Skeleton.Set(humanSkeleton);
    human->m_SkeletonPose.Set(gaitrix::CreateSkeletonPose(*humanSkeleton, blocks));
    constant->m_Human.Set(human);
    avatar->SetAvatarSize(2048);
    avatar->GetTOS() = {{0x5EED01, "Hips"}, {0x5EED02, "Hips/Head"}};
    return avatar;
}

/// One layer, one state machine whose one state plays `clip` through a one-leaf blend tree, on a float parameter.
AnimatorController* NewSeedController(AnimationClip* clip)
{
    auto* controller = static_cast<AnimatorController*>(
        Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (controller == nullptr)
        return nullptr;
    controller->SetName("Seed/Controller");
    gaitrix::memory::ChainedAllocator& blocks = controller->GetBlobAllocator();
    gaitrix::ControllerConstant* constant = controller->GetOrCreateController();
    auto make = [&blocks]<class T>(T*) { return new (blocks.Allocate(sizeof(T), 8)) T(); };
    auto* values = make(static_cast<gaitrix::ValueArrayConstant*>(nullptr));
    gaitrix::OffsetPtrArray<gaitrix::ValueConstant> entries(values->m_ValueArray, values->m_Count, &blocks);
    entries.Resize(1);
    entries[0] = {0x5EED, 0, gaitrix::kFloatType, 0};
    constant->m_Values.Set(values);
    constant->m_DefaultValues.Set(gaitrix::CreateValueArray(values, blocks));
    gaitrix::OffsetPtrArray<gaitrix::OffsetPtr<gaitrix::LayerConstant>> layers(constant->m_LayerArray, constant->m_LayerCount, &blocks);
    layers.Resize(1);
    layers[0].Set(make(static_cast<gaitrix::LayerConstant*>(nullptr)));
    layers[0]->m_DefaultWeight = 1;
    gaitrix::OffsetPtrArray<gaitrix::OffsetPtr<gaitrix::StateMachineConstant>> machines(constant->m_StateMachineArray,
                                                                                      constant->m_StateMachineCount, &blocks);
    machines.Resize(1);
    auto* machine = make(static_cast<gaitrix::StateMachineConstant*>(nullptr));
    machines[0].Set(machine);
    machine->m_MotionSetCount = 1;
    gaitrix::OffsetPtrArray<gaitrix::OffsetPtr<gaitrix::StateConstant>> states(machine->m_StateConstantArray,
                                                                             machine->m_StateCount, &blocks);
    states.Resize(1);
    auto* state = make(static_cast<gaitrix::StateConstant*>(nullptr));
    states[0].Set(state);
    state->m_NameID = 0x1D1E;
    state->m_Loop = true;
    gaitrix::OffsetPtrArray<int32_t> indices(state->m_BlendTreeConstantIndexArray, state->m_BlendTreeIndexCount, &blocks);
    indices.Resize(1);
    indices[0] = 0;
    gaitrix::OffsetPtrArray<gaitrix::OffsetPtr<gaitrix::BlendTreeConstant>> trees(state->m_BlendTreeConstantArray,
                                                                                state->m_BlendTreeCount, &blocks);
    trees.Resize(1);
    auto* tree = make(static_cast<gaitrix::BlendTreeConstant*>(nullptr));
    trees[0].Set(tree);
    gaitrix::OffsetPtrArray<gaitrix::OffsetPtr<gaitrix::BlendTreeNodeConstant>> nodes(tree->m_NodeArray, tree->m_NodeCount, &blocks);
    nodes.Resize(1);
    nodes[0].Set(make(static_cast<gaitrix::BlendTreeNodeConstant*>(nullptr)));
    nodes[0]->m_ClipID = 0;
    nodes[0]->m_Duration = 1;
    controller->SetControllerSize(4096);
    controller->GetTOS()[0x1D1E] = "Idle";
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
    return controller;
}

bool BuildSeed(const SerializedFileSeedKind& kind, int32_t jointVersion, dynamic_array<uint8_t>& out,
               int32_t lightVersion = 0)
{
    Quarn::GameObject* objects[kObjectCount];
    Quarn::Transform* transforms[kObjectCount];
    for (int i = 0; i < kObjectCount; ++i)
    {
        const std::string name = "Node" + std::to_string(i);
        objects[i] = NewGameObject(name.c_str());
        Object* transform = Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        transforms[i] = static_cast<Quarn::Transform*>(transform);
        objects[i]->AddComponentInternal(transforms[i]);
        transforms[i]->SetLocalPosition(Vector3f{float(i), 2.0f * float(i), -1.0f});
        if (kParents[i] >= 0)
            transforms[i]->SetParent(transforms[kParents[i]], Quarn::kLocalPositionStays);
    }

    SerializedFileWriterSettings settings;
    settings.version = kind.version;
    settings.bigEndian = kind.bigEndian;
    settings.typeTrees = kind.typeTrees;
    if (kind.version < 7)
        settings.engineVersion = "";
    // The preload data lists the root and an object of the external file.
    auto* preload = static_cast<PreloadData*>(Object::Produce(PreloadData::kClassID, 0, kMemBaseObject,
                                                              kCreateObjectDefault));
    preload->SetName("preload");
    preload->GetAssets().push_back(PPtr<Object>(objects[0]->GetInstanceID()));
    preload->GetAssets().push_back(PPtr<Object>(kExternalObjectID));

    // A shader with a dependency on the external object, and the name map that knows it.
    auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->SetName("Seed/Shader");
    shader->SetScriptText("Shader \"Seed/Shader\" { SubShader { Pass { } } }");
    shader->GetDependencies().push_back(PPtr<Shader>(kExternalObjectID));
    auto* mapper =
        static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mapper->GetShaders().m_ObjectToName.emplace(PPtr<Shader>(shader), LabelledString("Seed/Shader"));
    InitPropertyNameRegistry();
    // A material of it with a value, a colour, a texture slot, a keyword and a tag.
    auto* material = static_cast<Quarn::Material*>(
        Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->SetName("Seed/Material");
    material->SetShader(shader);
    material->EnableKeyword("SEED_ON");
    material->SetTag(GetOrCreateShaderTag("RenderType"), GetOrCreateShaderTag("Opaque"));
    QuarnPropertySheet& saved = material->GetSavedProperties();
    saved.m_Floats[FastPropertyName::IndexOf("_Glow")] = 0.5f;
    saved.m_Colors[FastPropertyName::IndexOf("_Color")] = ColorRGBA{1.0f, 0.5f, 0.25f, 1.0f};
    saved.m_TexEnvs[FastPropertyName::IndexOf("_MainTex")].m_Texture = PPtr<Texture>(kExternalObjectID);

    // A variant collection with keyword sets for the shader and an empty list for the external one.
    auto* collection = static_cast<ShaderVariantCollection*>(
        Object::Produce(ShaderVariantCollection::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    collection->SetName("Seed/Variants");
    ShaderVariantCollection::Variant lit;
    ShaderKeywordSetFromString("SEED_ON SEED_SHADOWS", lit.keywords);
    lit.passType = 4;
    collection->GetShaders()[PPtr<Shader>(shader)] = {lit, ShaderVariantCollection::Variant{}};
    collection->GetShaders()[PPtr<Shader>(kExternalObjectID)] = {};

    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture != nullptr)
    {
        texture->SetName("Seed/Texture");
        texture->Reinitialize(4, 4, kTexFormatRGBA32, kTexture2DMipChain, 1, -1, 0);
        ImageView level;
        if (texture->GetWritableImageView(level, 0, 0))
            ImageView::ClearImage(level, ColorRGBA32{10, 20, 30, 40}, 3);
    }
    auto* renderTexture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (renderTexture != nullptr)
    {
        renderTexture->SetName("Seed/RenderTexture");
        renderTexture->SetWidth(64);
        renderTexture->SetHeight(32);
        renderTexture->SetAntiAliasing(2);
        renderTexture->SetColorFormat(2);
        renderTexture->SetDepthFormat(1);
    }
    auto* cube = static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (cube != nullptr)
    {
        cube->SetName("Seed/Cubemap");
        cube->Reinitialize(4, 4, kTexFormatRGBA32, 0, 6, -1, 0);
    }
    auto* volume =
        static_cast<Texture3D*>(Object::Produce(Texture3D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (volume != nullptr)
    {
        volume->SetName("Seed/Volume");
        volume->InitTexture(4, 4, 2, kTexFormatARGB32, true);
    }
    // The particle system: a cone volume emitting by rate, its renderer drawing meshes.
    Quarn::GameObject* emitter = NewGameObject("Seed/Particles");
    Object* particleObjects[4] = {emitter, nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i)
    {
        const ClassIDType classes[3] = {Quarn::Transform::kClassID, ParticleSystem::kClassID,
                                        ParticleSystemRenderer::kClassID};
        auto* component = static_cast<Quarn::Component*>(
            Object::Produce(classes[i], 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        emitter->AddComponentInternal(component);
        particleObjects[1 + i] = component;
    }
    auto* particles = static_cast<ParticleSystem*>(particleObjects[2]);
    particles->GetInitialModule().gravityModifier = kParticleGravity;
    particles->GetInitialModule().maxNumParticles = int32_t(kParticleCapacity);
    particles->SetEmissionRate(kParticleRate);
    particles->GetEmissionModule().m_BurstCount = 2;
    ShapeModule& particleShape = particles->GetShapeModule();
    particleShape.type = int32_t(kParticleShapeType);
    particleShape.radius = kParticleShapeRadius;
    particleShape.angle = kParticleShapeAngle;
    particleShape.arc = kParticleShapeArc;
    particleShape.placementMode = int32_t(kParticlePlacement);
    static_cast<ParticleSystemRenderer*>(particleObjects[3])->m_RenderMode = ParticleSystemRenderer::kMeshParticles;
    Quarn::GameObject* lamp = NewGameObject("Seed/Lamp");
    auto* lampTransform = static_cast<Quarn::Component*>(
        Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    lamp->AddComponentInternal(lampTransform);
    auto* light = static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    light->Reset();
    lamp->AddComponentInternal(light);
    light->SetType(kLightSpot);
    light->SetColor(ColorRGBA{1.0f, 0.9f, 0.7f, 1.0f});
    light->SetIntensity(1.5f);
    light->SetRange(12.0f);
    light->SetSpotAngle(45.0f);
    light->SetShadowType(1);
    light->SetBounceIntensity(0.5f);
    auto* renderSettings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (renderSettings != nullptr)
    {
        renderSettings->Reset();
        renderSettings->SetAmbient(3, ColorRGBA{0.4f, 0.4f, 0.45f, 1.0f}, ColorRGBA{0.4f, 0.4f, 0.45f, 1.0f},
                                   ColorRGBA{0.4f, 0.4f, 0.45f, 1.0f});
        renderSettings->SetFogMode(1);
        renderSettings->SetLinearFog(2.0f, 40.0f);
        renderSettings->SetCustomReflection(cube, 1);
        renderSettings->SetSun(light);
        renderSettings->SetSkyboxMaterial(material);
    }
    // The 2D physics objects, their game object inactive so no world holds them (nor its joints).
    Object* physics[9] = {};
    physics[0] = Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    auto* physicsMaterial = static_cast<PhysicsMaterial2D*>(
        Object::Produce(PhysicsMaterial2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    physics[1] = physicsMaterial;
    Quarn::GameObject* body = NewGameObject("Seed/Body");
    physics[2] = body;
    const ClassIDType components[] = {Quarn::Transform::kClassID, Rigidbody2D::kClassID, BoxCollider2D::kClassID,
                                      CircleCollider2D::kClassID, EdgeCollider2D::kClassID, PolygonCollider2D::kClassID};
    for (int i = 0; i < 6; ++i)
    {
        auto* component = static_cast<Quarn::Component*>(
            Object::Produce(components[i], 0, kMemBaseObject, kCreateObjectDefault));
        physics[3 + i] = component;
        component->Reset();
        body->AddComponentInternal(component);
    }
    physics[0]->Reset();
    physicsMaterial->Reset();
    physicsMaterial->SetName("Seed/Ice");
    physicsMaterial->SetFriction(0.25f);
    static_cast<PolygonCollider2D*>(physics[8])->ResetFromContext();
    static_cast<Collider2D*>(physics[8])->SetMaterial(physicsMaterial);
    static_cast<Quarn::Transform*>(physics[3])->SetLocalPosition(Vector3f{1.5f, 2.5f, 0.0f});
    // The 3D physics manager and a body on an inactive game object, so no scene holds its actor.
    Object* physics3D[5] = {};
    physics3D[0] = Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    Quarn::GameObject* body3D = NewGameObject("Seed/Body3D");
    physics3D[1] = body3D;
    const ClassIDType components3D[] = {Quarn::Transform::kClassID, Rigidbody::kClassID, BoxCollider::kClassID};
    for (int i = 0; i < 3; ++i)
    {
        auto* component = static_cast<Quarn::Component*>(
            Object::Produce(components3D[i], 0, kMemBaseObject, kCreateObjectDefault));
        physics3D[2 + i] = component;
        component->Reset();
        body3D->AddComponentInternal(component);
    }
    physics3D[0]->Reset();
    auto* seedBody = static_cast<Rigidbody*>(physics3D[3]);
    seedBody->SetMass(2.5f);
    seedBody->SetIsKinematic(true);
    seedBody->SetInterpolation(Rigidbody::kInterpolate);
    seedBody->SetCollisionDetectionMode(2);
    seedBody->SetConstraints(Rigidbody::kFreezePositionY | Rigidbody::kFreezeRotationX);
    auto* seedBox = static_cast<BoxCollider*>(physics3D[4]);
    seedBox->SetSize(Vector3f{1.0f, 2.0f, 3.0f});
    seedBox->SetCenter(Vector3f{0.0f, 0.5f, 0.0f});
    // Its joints, every float a finite value of its own so the hostile seeds replace each of them.
    Joint2D* joints[3] = {
        static_cast<Joint2D*>(Object::Produce(DistanceJoint2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault)),
        static_cast<Joint2D*>(Object::Produce(HingeJoint2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault)),
        static_cast<Joint2D*>(Object::Produce(SpringJoint2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault))};
    for (Joint2D* joint : joints)
    {
        joint->Reset();
        joint->SetBreakForce(120.0f);
        joint->SetBreakTorque(45.0f);
        static_cast<AnchoredJoint2D*>(joint)->SetAnchor(Vector2f{0.25f, -0.5f});
        static_cast<AnchoredJoint2D*>(joint)->SetConnectedAnchor(Vector2f{2.0f, 3.0f});
        body->AddComponentInternal(joint);
    }
    static_cast<DistanceJoint2D*>(joints[0])->SetDistance(1.5f);
    static_cast<DistanceJoint2D*>(joints[0])->SetMaxDistanceOnly(true);
    auto* hinge = static_cast<HingeJoint2D*>(joints[1]);
    hinge->SetLimits(JointAngleLimits2D{90.0f, -90.0f});
    hinge->SetMotor(JointMotor2D{180.0f, 500.0f});
    static_cast<SpringJoint2D*>(joints[2])->SetDistance(2.5f);
    static_cast<SpringJoint2D*>(joints[2])->SetFrequency(2.0f);
    static_cast<SpringJoint2D*>(joints[2])->SetDampingRatio(0.1f);

    // A sprite of the texture's lower half and a renderer drawing it tinted and mirrored.
    auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Object* spriteObjects[3] = {};
    if (sprite != nullptr)
    {
        sprite->SetName("Seed/Sprite");
        sprite->SetRect(Rectf{0, 0, 4, 2});
        sprite->SetPixelsToUnits(32);
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.texture = texture;
        rd.textureRect = Rectf{0, 0, 4, 2};
        rd.uvTransform = Vector4f{32, 2, 32, 1};
        SharedSpriteRenderData* data = rd.AcquireData();
        data->vertices = {{{-0.0625f, 0.03125f, 0}, {}}, {{0.0625f, 0.03125f, 0}, {}}, {{0.0625f, -0.03125f, 0}, {}},
                          {{-0.0625f, -0.03125f, 0}, {}}};
        data->indices = {0, 1, 2, 2, 3, 0};
        Quarn::GameObject* holder = NewGameObject("Seed/SpriteHolder");
        auto* holderTransform = static_cast<Quarn::Component*>(
            Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        holder->AddComponentInternal(holderTransform);
        auto* renderer = static_cast<SpriteRenderer*>(
            Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        holder->AddComponentInternal(renderer);
        renderer->SetSprite(sprite);
        renderer->SetColor(ColorRGBA{1, 0.85f, 0.2f, 0.5f});
        renderer->SetFlipX(true);
        spriteObjects[0] = holder;
        spriteObjects[1] = holderTransform;
        spriteObjects[2] = renderer;
    }
    // The second sprite: the whole texture, pivot at its bottom, drawn with the material in its one slot.
    auto* feetSprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Object* feetObjects[3] = {};
    if (feetSprite != nullptr)
    {
        feetSprite->SetName("Seed/FeetSprite");
        feetSprite->SetRect(Rectf{0, 0, 4, 4});
        feetSprite->SetOffset(Vector2f{0, -2});
        feetSprite->SetPixelsToUnits(4);
        SpriteRenderData& rd = feetSprite->GetRenderData();
        rd.texture = texture;
        rd.textureRect = Rectf{0, 0, 4, 4};
        rd.uvTransform = Vector4f{4, 2, 4, 0};
        SharedSpriteRenderData* data = rd.AcquireData();
        data->vertices = {{{-0.5f, 1.0f, 0}, {}}, {{0.5f, 1.0f, 0}, {}}, {{0.5f, 0.0f, 0}, {}}, {{-0.5f, 0.0f, 0}, {}}};
        data->indices = {0, 1, 2, 0, 2, 3};
        Quarn::GameObject* holder = NewGameObject("Seed/FeetHolder");
        auto* holderTransform = static_cast<Quarn::Component*>(
            Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        holder->AddComponentInternal(holderTransform);
        auto* renderer = static_cast<SpriteRenderer*>(
            Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        holder->AddComponentInternal(renderer);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        renderer->SetSortingOrder(-10);
        renderer->SetSprite(feetSprite);
        renderer->SetFlipY(true);
        feetObjects[0] = holder;
        feetObjects[1] = holderTransform;
        feetObjects[2] = renderer;
    }
    // Two meshes of a strip and a quad sub-mesh (the first compressed), drawn by a filter and renderer, and a
    // local-space line of three points.
    Object* meshObjects[9] = {};
    for (int m = 0; m < 2; ++m)
    {
        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetName(m == 0 ? "Seed/CompressedMesh" : "Seed/Mesh");
        const Vector3f corners[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}};
        const ColorRGBA32 colors[6] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                       {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
        mesh->SetVertices(corners, 6);
        mesh->SetColors32(colors, 6);
        mesh->SetSubMeshCount(2, false);
        const uint16_t strip[4] = {0, 1, 2, 3};
        const uint16_t quad[4] = {1, 4, 5, 3};
        mesh->SetIndices(strip, 4, 0, kPrimitiveTriangleStrip, Mesh::kIndices16Bit);
        mesh->SetIndices(quad, 4, 1, kPrimitiveQuads, Mesh::kIndices16Bit);
        mesh->RecalculateBounds();
        mesh->SetMeshCompression(m == 0 ? 2 : 0);
        meshObjects[m] = mesh;
    }
    {
        Quarn::GameObject* holder = NewGameObject("Seed/MeshHolder");
        auto* holderTransform = static_cast<Quarn::Component*>(
            Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        holder->AddComponentInternal(holderTransform);
        auto* filter = static_cast<MeshFilter*>(Object::Produce(MeshFilter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        holder->AddComponentInternal(filter);
        auto* meshRenderer =
            static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        holder->AddComponentInternal(meshRenderer);
        filter->SetSharedMesh(meshObjects[0]->GetInstanceID());
        meshRenderer->SetMaterialCount(2);
        meshRenderer->SetMaterial(material->GetInstanceID(), 0);
        meshRenderer->SetAdditionalVertexStreams(meshObjects[1]->GetInstanceID());
        meshObjects[2] = holder;
        meshObjects[3] = holderTransform;
        meshObjects[4] = filter;
        meshObjects[5] = meshRenderer;
        Quarn::GameObject* rope = NewGameObject("Seed/Line");
        auto* ropeTransform = static_cast<Quarn::Component*>(
            Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        rope->AddComponentInternal(ropeTransform);
        auto* line = static_cast<LineRenderer*>(Object::Produce(LineRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        rope->AddComponentInternal(line);
        const Vector3f points[3] = {{0, 0, 0}, {0.5f, -0.5f, 0}, {1, -0.75f, 0}};
        line->SetPositions(points, 3);
        line->SetWidths(0.12f, 0.06f);
        line->SetColors(ColorRGBA32{140, 90, 40, 255}, ColorRGBA32{70, 45, 20, 255});
        line->SetMaterialCount(1);
        line->SetMaterial(material->GetInstanceID(), 0);
        meshObjects[6] = rope;
        meshObjects[7] = ropeTransform;
        meshObjects[8] = line;
    }
    auto* audioManager = static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    audioManager->Reset();
    audioManager->SetDisableAudio(true);
    auto* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->Reset();
    clip->SetName("Seed/Clip");
    clip->m_Frequency = 44100;
    clip->m_Channels = 1;
    clip->m_Length = 0.2f;
    clip->m_Resource.m_Source = "sharedassets0.resource";
    clip->m_Resource.m_Offset = 16;
    clip->m_Resource.m_Size = 1024;
    Quarn::GameObject* speaker = NewGameObject("Seed/Speaker");
    auto* speakerTransform = static_cast<Quarn::Component*>(
        Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    speaker->AddComponentInternal(speakerTransform);
    auto* source = static_cast<AudioSource*>(Object::Produce(AudioSource::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    source->Reset();
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    source->SetRolloffMode(2);
    source->SetMaxDistance(20.0f);
    speaker->AddComponentInternal(source);
    auto* listener = static_cast<AudioListener*>(Object::Produce(AudioListener::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    listener->Reset();
    speaker->AddComponentInternal(listener);

    // A renderer of the material in both slots, drawing subsets 5 and 9, at the lowest sorting order.
    Quarn::GameObject* painter = NewGameObject(kRendererHolderName);
    painter->SetLayer(kRendererHolderLayer);
    auto* painterTransform = static_cast<Quarn::Component*>(
        Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    painter->AddComponentInternal(painterTransform);
    auto* painterRenderer = static_cast<SpriteRenderer*>(
        Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    painter->AddComponentInternal(painterRenderer);
    painterRenderer->SetMaterialCount(2);
    painterRenderer->SetMaterial(material->GetInstanceID(), 0);
    painterRenderer->SetMaterial(material->GetInstanceID(), 1);
    painterRenderer->SetSubsetIndices({5u, 9u});
    painterRenderer->SetSortingOrder(-32768);
    // An orthographic camera drawing into the top right corner, after the main one.
    Quarn::GameObject* lens = NewGameObject("Seed/Lens");
    auto* lensTransform = static_cast<Quarn::Component*>(
        Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    lens->AddComponentInternal(lensTransform);
    auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    camera->Reset();
    lens->AddComponentInternal(camera);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    camera->SetDepth(1.0f);
    camera->SetNormalizedViewportRect(Rectf{0.72f, 0.72f, 0.26f, 0.26f});
    camera->SetClearFlags(2);
    camera->SetBackgroundColor(ColorRGBA{0.1f, 0.1f, 0.2f, 1.0f});
    camera->SetCullingMask(0x00FFFF01u);

    auto* flareLayer =
        static_cast<FlareLayer*>(Object::Produce(FlareLayer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    lens->AddComponentInternal(flareLayer);
    auto* flare = static_cast<Flare*>(Object::Produce(Flare::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    flare->Reset();
    flare->SetName("Seed/Flare");
    flare->SetTexture(texture);
    for (uint32_t i = 0; i < 3; ++i)
    {
        FlareElement element;
        element.m_ImageIndex = 10 + i;
        element.m_Position = 0.25f * float(i);
        element.m_Size = 0.75f;
        if (i == 0)
            flare->GetElements()[0] = element;
        else
            flare->GetElements().push_back(element);
    }
    Quarn::GameObject* sun = NewGameObject("Seed/Sun");
    auto* sunTransform = static_cast<Quarn::Component*>(
        Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    sun->AddComponentInternal(sunTransform);
    auto* lensFlare =
        static_cast<LensFlare*>(Object::Produce(LensFlare::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    lensFlare->Reset();
    sun->AddComponentInternal(lensFlare);
    lensFlare->SetFlare(flare);
    lensFlare->SetColor(ColorRGBA{1.0f, 0.8f, 0.6f, 1.0f});
    lensFlare->SetBrightness(0.9f);

    // The legacy brazier.
    Quarn::GameObject* brazier = NewGameObject("Seed/Brazier");
    Quarn::Component* brazierParts[4] = {
        static_cast<Quarn::Component*>(
            Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault)),
        static_cast<Quarn::Component*>(
            Object::Produce(EllipsoidParticleEmitter::kClassID, 0, kMemBaseObject, kCreateObjectDefault)),
        static_cast<Quarn::Component*>(
            Object::Produce(ParticleAnimator::kClassID, 0, kMemBaseObject, kCreateObjectDefault)),
        static_cast<Quarn::Component*>(
            Object::Produce(ParticleRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault))};
    for (Quarn::Component* part : brazierParts)
    {
        part->Reset();
        brazier->AddComponentInternal(part);
    }
    auto* brazierEmitter = static_cast<EllipsoidParticleEmitter*>(brazierParts[1]);
    brazierEmitter->m_MinSize = kLegacyEmitterRun[0];
    brazierEmitter->m_MaxSize = kLegacyEmitterRun[1];
    brazierEmitter->m_MinEnergy = kLegacyEmitterRun[2];
    brazierEmitter->m_MaxEnergy = kLegacyEmitterRun[3];
    brazierEmitter->m_MinEmission = kLegacyEmitterRun[4];
    brazierEmitter->m_MaxEmission = kLegacyEmitterRun[5];
    brazierEmitter->m_Ellipsoid = Vector3f{0.25f, 0.125f, 0.25f};
    auto* brazierAnimator = static_cast<ParticleAnimator*>(brazierParts[2]);
    brazierAnimator->m_Force = Vector3f{0.0f, 0.5625f, 0.0f};
    brazierAnimator->m_Damping = kLegacyDamping;
    brazierAnimator->m_SizeGrow = 0.15625f;
    brazierAnimator->m_ColorAnimation[0] = ColorRGBA32{255, 160, 32, 255};
    brazierAnimator->SetAutodestruct(true);
    auto* brazierRenderer = static_cast<ParticleRenderer*>(brazierParts[3]);
    brazierRenderer->m_MaxParticleSize = kLegacyMaxSize;
    brazierRenderer->m_UVAnimation = ParticleRenderer::UVAnimation{2, 2, 1.0f};

    // A nine-sliced banner over the lens camera's picture, drawn by its GUI layer.
    auto* guiLayer = static_cast<GUILayer*>(Object::Produce(GUILayer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    lens->AddComponentInternal(guiLayer);
    Quarn::GameObject* banner = NewGameObject("Seed/Banner");
    auto* bannerTransform = static_cast<Quarn::Transform*>(
        Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    banner->AddComponentInternal(bannerTransform);
    bannerTransform->SetLocalPosition(Vector3f{0.5f, 0.75f, 1.0f});
    auto* bannerTexture =
        static_cast<GUITexture*>(Object::Produce(GUITexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    bannerTexture->Reset();
    banner->AddComponentInternal(bannerTexture);
    bannerTexture->SetBorders(kBannerBorder, kBannerBorder, kBannerBorder, kBannerBorder);
    bannerTexture->SetColor(ColorRGBA{0.75f, 0.5f, 0.25f, 1.0f});
    bannerTexture->SetPixelInset(Rectf{-32.0f, -16.0f, 64.0f, 32.0f});
    bannerTexture->SetTexture(texture);

    // A text over the banner, offset, spaced and coloured, in the bitmap font set below.
    Quarn::GameObject* caption = NewGameObject("Seed/Caption");
    auto* captionTransform = static_cast<Quarn::Transform*>(
        Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    caption->AddComponentInternal(captionTransform);
    captionTransform->SetLocalPosition(Vector3f{0.5f, 0.75f, 2.0f});
    auto* captionText = static_cast<TextRenderingPrivate::GUIText*>(
        Object::Produce(TextRenderingPrivate::GUIText::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    captionText->Reset();
    caption->AddComponentInternal(captionText);
    captionText->SetText("!\"#\t<b>!</b>\n#");
    captionText->SetAnchor(int16_t(kGUITextPlacement & 0xFFFF));
    captionText->SetAlignment(int16_t(kGUITextPlacement >> 16));
    captionText->SetPixelOffset(Vector2f{kGUITextOffset[0], kGUITextOffset[1]});
    captionText->SetLineSpacing(kGUITextLineSpacing);
    captionText->SetTabSize(kGUITextTabSize);
    captionText->SetFontSize(int32_t(kGUITextFontSize));
    captionText->SetFontStyle(int32_t(kGUITextFontStyle));
    captionText->SetColor(kGUITextColor);
    captionText->SetPixelCorrect(true);
    captionText->SetRichText(true);

    // A screen canvas at the limits of its sorting order and display, faded by a group, over one renderer.
    Quarn::GameObject* panel = NewGameObject("Seed/Canvas");
    auto* panelRect = static_cast<Quarn::Component*>(
        Object::Produce(Quarn::UI::RectTransform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    panel->AddComponentInternal(panelRect);
    auto* canvas =
        static_cast<Quarn::UI::Canvas*>(Object::Produce(Quarn::UI::Canvas::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    canvas->SetRenderMode(Quarn::UI::kCameraMode);
    canvas->SetPlaneDistance(10.0f);
    canvas->SetSortingOrder(32767);
    canvas->SetTargetDisplay(-128);
    panel->AddComponentInternal(canvas);
    auto* group = static_cast<Quarn::UI::CanvasGroup*>(
        Object::Produce(Quarn::UI::CanvasGroup::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    group->SetAlpha(0.5f);
    panel->AddComponentInternal(group);
    auto* canvasRenderer = static_cast<Quarn::UI::CanvasRenderer*>(
        Object::Produce(Quarn::UI::CanvasRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    panel->AddComponentInternal(canvasRenderer);

    auto* font = static_cast<TextRendering::Font*>(
        Object::Produce(TextRendering::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    font->SetName("Seed/Font");
    font->SetAsciiStartOffset(32);
    TextRenderingPrivate::CharacterInfo glyphs[3];
    for (int i = 0; i < 3; ++i)
    {
        glyphs[i].index = 33 + i;
        glyphs[i].uv = Rectf{0.25f * float(i), 0.0f, 0.25f, 1.0f};
        glyphs[i].vert = Rectf{0.0f, 8.0f, 6.0f, -8.0f};
        glyphs[i].advance = 7.0f;
    }
    font->SetCharacterRects(glyphs, 3);
    font->SetMaterialID(material->GetInstanceID());
    captionText->SetFontID(font->GetInstanceID());
    Quarn::GameObject* sign = NewGameObject("Seed/Sign");
    auto* signTransform = static_cast<Quarn::Component*>(
        Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    sign->AddComponentInternal(signTransform);
    auto* signRenderer =
        static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    sign->AddComponentInternal(signRenderer);
    auto* signText = static_cast<TextRenderingPrivate::TextMesh*>(
        Object::Produce(TextRenderingPrivate::TextMesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    signText->Reset();
    signText->SetText("A<b>B</b>\n<color=red>C</color>\t<quad size=8 width=0.5>");
    signText->SetFontID(font->GetInstanceID());
    signText->SetAnchor(4);
    signText->SetAlignment(1);
    sign->AddComponentInternal(signText);

    auto* connect = static_cast<QuarnConnectSettings*>(
        Object::Produce(QuarnConnectSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (connect != nullptr)
    {
        connect->m_PurchasingSettings.m_Enabled = true;
        connect->m_AnalyticsSettings.m_Enabled = true;
        connect->m_AnalyticsSettings.m_TestMode = true;
        connect->m_AnalyticsSettings.m_TestEventUrl = "http://127.0.0.1:9/events";
        connect->m_AnalyticsSettings.m_TestConfigUrl = "http://127.0.0.1:9/config";
    }

    bool written = false;
    {
        SerializedFileWriter writer(settings);
        if (connect != nullptr)
            writer.AddObject(kConnectSettingsPathID, *connect);
        writer.AddObject(kTextPathID, *font);
        writer.AddObject(kTextPathID + 1, *sign);
        writer.AddObject(kTextPathID + 2, *signTransform);
        writer.AddObject(kTextPathID + 3, *signRenderer);
        writer.AddObject(kTextPathID + 4, *signText);
        writer.AddObject(kCanvasPathID, *panel);
        writer.AddObject(kCanvasPathID + 1, *panelRect);
        writer.AddObject(kCanvasPathID + 2, *canvas);
        writer.AddObject(kCanvasPathID + 3, *group);
        writer.AddObject(kCanvasPathID + 4, *canvasRenderer);
        writer.AddObject(kRendererPathID, *painter);
        writer.AddObject(kRendererPathID + 1, *painterTransform);
        writer.AddObject(kRendererPathID + 2, *painterRenderer);
        writer.AddObject(kCameraPathID, *lens);
        writer.AddObject(kCameraPathID + 1, *lensTransform);
        writer.AddObject(kCameraPathID + 2, *camera);
        writer.AddObject(kFlarePathID, *flare);
        writer.AddObject(kFlarePathID + 1, *sun);
        writer.AddObject(kFlarePathID + 2, *sunTransform);
        writer.AddObject(kFlarePathID + 3, *lensFlare);
        writer.AddObject(kFlarePathID + 4, *flareLayer);
        writer.AddObject(kLegacyParticlesPathID, *brazier);
        for (int i = 0; i < 4; ++i)
            writer.AddObject(kLegacyParticlesPathID + 1 + i, *brazierParts[i]);
        writer.AddObject(kGUIPathID, *banner);
        writer.AddObject(kGUIPathID + 1, *bannerTransform);
        writer.AddObject(kGUIPathID + 2, *bannerTexture);
        writer.AddObject(kGUIPathID + 3, *guiLayer);
        writer.AddObject(kGUITextPathID, *caption);
        writer.AddObject(kGUITextPathID + 1, *captionTransform);
        writer.AddObject(kGUITextPathID + 2, *captionText);
        if (sprite != nullptr)
        {
            writer.AddObject(kSpritePathID, *sprite);
            for (int i = 0; i < 3; ++i)
                writer.AddObject(kSpritePathID + 1 + i, *spriteObjects[i]);
        }
        if (feetSprite != nullptr)
        {
            writer.AddObject(kFeetSpritePathID, *feetSprite);
            for (int i = 0; i < 3; ++i)
                writer.AddObject(kFeetSpritePathID + 1 + i, *feetObjects[i]);
        }
        for (int i = 0; i < 9; ++i)
            writer.AddObject(kMeshPathID + i, *meshObjects[i]);
        AnimationClip* animations[2] = {nullptr, nullptr};
        for (int i = 0; i < 2; ++i)
            if ((animations[i] = NewSeedClip(i == 1, sprite)) != nullptr)
                writer.AddObject(kAnimationClipPathID + i, *animations[i]);
        AnimationClip* firstAnimation = animations[0] != nullptr ? animations[0] : animations[1];
        if (AnimatorController* controller = NewSeedController(firstAnimation))
            writer.AddObject(kAnimatorControllerPathID, *controller);
        if (Avatar* avatar = NewSeedAvatar())
            writer.AddObject(kAvatarPathID, *avatar);
        if (AnimatorController* both = NewSeedController(firstAnimation))
        {
            both->SetName("Seed/TwoClips");
            both->GetAnimationClips().push_back(PPtr<AnimationClip>(animations[1]));
            writer.AddObject(kTwoClipControllerPathID, *both);
        }
        writer.AddObject(kAudioPathID, *audioManager);
        writer.AddObject(kAudioPathID + 1, *clip);
        writer.AddObject(kAudioPathID + 2, *speaker);
        writer.AddObject(kAudioPathID + 3, *speakerTransform);
        writer.AddObject(kAudioPathID + 4, *source);
        writer.AddObject(kAudioPathID + 5, *listener);
        if (texture != nullptr)
            writer.AddObject(kTexturePathID, *texture);
        if (renderTexture != nullptr)
            writer.AddObject(kRenderTexturePathID, *renderTexture);
        if (cube != nullptr)
            writer.AddObject(kCubemapPathID, *cube);
        if (volume != nullptr)
            writer.AddObject(kVolumePathID, *volume);
        if (renderSettings != nullptr)
            writer.AddObject(kRenderSettingsPathID, *renderSettings);
        for (int i = 0; i < 4; ++i)
            writer.AddObject(kParticlesPathID + i, *particleObjects[i]);
        writer.AddObject(kLightPathID, *lamp);
        writer.AddObject(kLightPathID + 1, *lampTransform);
        if (lightVersion > 0)
        {
            TypeTree tree(kMemTypeTree);
            GenerateTypeTree(*light, tree, kLoadFromSerializedFile | kBuildCurrentTypeTree);
            tree.NodeAt(0).m_Version = int16_t(lightVersion);
            writer.AddType(light->GetClassID(), &tree);
        }
        writer.AddObject(kLightPathID + 2, *light);
        for (int i = 0; i < 9; ++i)
            writer.AddObject(kPhysicsPathID + i, *physics[i]);
        for (int i = 0; i < 5; ++i)
            if (physics3D[i] != nullptr)
                writer.AddObject(kPhysics3DPathID + i, *physics3D[i]);
        for (int i = 0; i < 3; ++i)
        {
            // Their layout is the current one under an older class version, as an older writer stored it.
            if (jointVersion > 0)
            {
                TypeTree tree(kMemTypeTree);
                GenerateTypeTree(*joints[i], tree, kLoadFromSerializedFile | kBuildCurrentTypeTree);
                tree.NodeAt(0).m_Version = int16_t(jointVersion);
                writer.AddType(joints[i]->GetClassID(), &tree);
            }
            writer.AddObject(kJointPathID + i, *joints[i]);
        }
        writer.AddObject(kPreloadPathID, *preload);
        writer.AddObject(kShaderPathID, *shader);
        writer.AddObject(kScriptMapperPathID, *mapper);
        writer.AddObject(kMaterialPathID, *material);
        writer.AddObject(kCollectionPathID, *collection);
        writer.MapInstanceID(kExternalObjectID, 1, 7);
        for (int i = 0; i < kObjectCount; ++i)
        {
            writer.AddObject(1 + 2 * i, *objects[i]);
            writer.AddObject(2 + 2 * i, *transforms[i]);
        }
        const uint32_t guid[4] = {0x11, 0x22, 0x33, 0x44};
        writer.AddExternal("sharedassets0.assets", guid, 2);
        writer.AddScriptType(1, 11500000);
        written = writer.Write(out);
    }

    // Game objects go first, each with its components and children as the engine destroys them (a component's
    // release may look at its siblings); then the assets.
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindObjectsOfClass(Quarn::GameObject::kClassID, gameObjects, false);
    std::vector<InstanceID> gameObjectIDs;
    for (Object* object : gameObjects)
        gameObjectIDs.push_back(object->GetInstanceID());
    for (InstanceID id : gameObjectIDs)
        if (Object* object = Object::IDToPointer(id))
            DestroyGameObjectImmediate(static_cast<Quarn::GameObject*>(object));
    dynamic_array<Object*> live(kMemTempAlloc);
    Object::FindObjectsOfClass(Object::kClassID, live, false);
    for (Object* object : live)
        Object::DeleteObject(object);
    return written;
}
} // namespace

bool BuildSerializedFileSeed(const SerializedFileSeedKind& kind, dynamic_array<uint8_t>& out)
{
    return BuildSeed(kind, 0, out);
}

namespace
{
bool LooksLikeFloat(const uint8_t* at)
{
    float value;
    std::memcpy(&value, at, 4);
    const float magnitude = std::fabs(value);
    return std::isnormal(value) && magnitude >= 1e-3f && magnitude <= 1e5f;
}

/// The seed with every value that reads as a moderate float in its objects' data set to `value`: the header
/// and the metadata stay readable (the header's fourth big-endian word is where the data starts).
dynamic_array<uint8_t> WithEveryFloatAs(const dynamic_array<uint8_t>& seed, float value)
{
    dynamic_array<uint8_t> bytes(seed);
    if (bytes.size() < 16)
        return bytes;
    const size_t dataStart =
        (size_t(bytes[12]) << 24 | size_t(bytes[13]) << 16 | size_t(bytes[14]) << 8 | size_t(bytes[15])) & ~size_t(3);
    for (size_t i = dataStart; i + 4 <= bytes.size(); i += 4)
        if (LooksLikeFloat(bytes.data() + i))
            std::memcpy(bytes.data() + i, &value, 4);
    return bytes;
}

/// Sets word `word` of every aligned run of `pattern` (words) to `value`; false when there is no run.
bool SetWordInRuns(dynamic_array<uint8_t>& bytes, const std::vector<uint32_t>& pattern, size_t word, uint32_t value)
{
    bool found = false;
    const size_t length = pattern.size() * 4;
    for (size_t i = 0; i + length <= bytes.size(); i += 4)
        if (std::memcmp(bytes.data() + i, pattern.data(), length) == 0)
        {
            std::memcpy(bytes.data() + i + word * 4, &value, 4);
            found = true;
        }
    return found;
}

/// Replaces every aligned run of `pattern` (words) by `replacement` at the pattern's first word.
bool ReplaceRun(dynamic_array<uint8_t>& bytes, const std::vector<uint32_t>& pattern, uint32_t replacement)
{
    return SetWordInRuns(bytes, pattern, 0, replacement);
}
} // namespace

bool BuildSpriteBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out)
{
    dynamic_array<uint8_t> base(kMemSerialization);
    if (!BuildSerializedFileSeed({15, false, true}, base))
        return false;
    // The second sprite's indices as stored: their count 6, then 0 1 | 2 0 | 2 3 as 16-bit pairs.
    const std::vector<uint32_t> indices = {6u, 0x00010000u, 0x00000002u, 0x00030002u};
    // Its rectangle (0, 0, 4, 4) and the texture rectangle of both sprites' kind: zero width and height.
    const std::vector<uint32_t> rect = {0u, 0u, 0x40800000u, 0x40800000u};
    struct Edit
    {
        const char* name;
        const std::vector<uint32_t>* pattern;
        size_t word;
        uint32_t value;
    };
    const Edit edits[] = {{"sprite-index-past-vertices", &indices, 3, 0xFFFF0002u},
                          {"sprite-index-count", &indices, 0, 0x7FFFFFFFu},
                          {"sprite-index-count-not-triangles", &indices, 0, 5u},
                          {"sprite-rect-width-zero", &rect, 2, 0u},
                          {"sprite-rect-height-zero", &rect, 3, 0u}};
    for (const Edit& edit : edits)
    {
        dynamic_array<uint8_t> bytes(base);
        if (!SetWordInRuns(bytes, *edit.pattern, edit.word, edit.value))
            return false;
        out.emplace_back(edit.name, std::move(bytes));
    }
    return true;
}

bool BuildPhysics2DBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out)
{
    dynamic_array<uint8_t> base(kMemSerialization);
    if (!BuildSerializedFileSeed({15, false, true}, base))
        return false;
    const std::pair<const char*, float> floats[] = {{"physics2d-nan", std::numeric_limits<float>::quiet_NaN()},
                                                    {"physics2d-plus-infinity", std::numeric_limits<float>::infinity()},
                                                    {"physics2d-minus-infinity", -std::numeric_limits<float>::infinity()}};
    if (base.size() < 16)
        return false;
    for (const auto& [name, value] : floats)
        out.emplace_back(name, WithEveryFloatAs(base, value));
    // The layer matrix: its count 32, then rows of all bits.
    std::vector<uint32_t> matrix(33, 0xFFFFFFFFu);
    matrix[0] = 32;
    for (uint32_t count : {0u, 40u})
    {
        dynamic_array<uint8_t> bytes(base);
        if (!ReplaceRun(bytes, matrix, count))
            return false;
        out.emplace_back("physics2d-matrix-" + std::to_string(count), std::move(bytes));
    }
    // The pentagon's one path: its count 5, then its first point (0, 1).
    dynamic_array<uint8_t> bytes(base);
    if (!ReplaceRun(bytes, {5u, 0u, 0x3F800000u}, 0x7FFFFFFFu))
        return false;
    out.emplace_back("physics2d-path-count", std::move(bytes));
    return true;
}

bool BuildRendererBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out)
{
    dynamic_array<uint8_t> base(kMemSerialization);
    if (!BuildSerializedFileSeed({15, false, true}, base))
        return false;
    // The material list: its count 2, then the material's reference twice (file 0, 64-bit path 103).
    const uint32_t material = uint32_t(kMaterialPathID);
    const std::pair<const char*, std::vector<uint32_t>> counts[] = {
        {"renderer-material-count", {2u, 0u, material, 0u, 0u, material, 0u}},
        {"renderer-subset-count", {2u, 5u, 9u}},
    };
    for (const auto& [name, pattern] : counts)
    {
        dynamic_array<uint8_t> bytes(base);
        if (!ReplaceRun(bytes, pattern, 0x7FFFFFFFu))
            return false;
        out.emplace_back(name, std::move(bytes));
    }
    // The renderer's game object in layer 40: the layer is stored right before the name's length.
    const size_t nameLength = sizeof(kRendererHolderName) - 1;
    const uint8_t* begin = base.data();
    const uint8_t* end = begin + base.size();
    const uint8_t* name = std::search(begin, end, kRendererHolderName, kRendererHolderName + nameLength);
    if (name == end || name - begin < 8)
        return false;
    const size_t at = size_t(name - begin) - 8;
    uint32_t layer = 0;
    std::memcpy(&layer, begin + at, 4);
    if (layer != kRendererHolderLayer)
        return false;
    dynamic_array<uint8_t> bytes(base);
    layer = 40;
    std::memcpy(bytes.data() + at, &layer, 4);
    out.emplace_back("renderer-layer-40", std::move(bytes));
    return true;
}

bool BuildGUITextureBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out)
{
    dynamic_array<uint8_t> base(kMemSerialization);
    if (!BuildSerializedFileSeed({15, false, true}, base))
        return false;
    // The four borders, each made the least and the greatest 32-bit value in turn.
    const std::vector<uint32_t> borders(4, kBannerBorder);
    for (const auto& [name, value] : {std::pair{"guitexture-borders-min", 0x80000000u},
                                      std::pair{"guitexture-borders-max", 0x7FFFFFFFu}})
    {
        dynamic_array<uint8_t> bytes(base);
        const uint32_t four[4] = {value, value, value, value};
        bool found = false;
        for (size_t i = 0; i + sizeof(four) <= bytes.size(); i += 4)
            if (std::memcmp(bytes.data() + i, borders.data(), sizeof(four)) == 0)
            {
                std::memcpy(bytes.data() + i, four, sizeof(four));
                found = true;
            }
        if (!found)
            return false;
        out.emplace_back(name, std::move(bytes));
    }
    // The texture reference (file 0, 64-bit path) before the colour, pointed at the material instead.
    dynamic_array<uint8_t> bytes(base);
    if (!ReplaceRun(bytes, {uint32_t(kTexturePathID), 0u, kBannerColorRed}, uint32_t(kMaterialPathID)))
        return false;
    out.emplace_back("guitexture-texture-is-a-material", std::move(bytes));
    return true;
}

bool BuildGUITextBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out)
{
    dynamic_array<uint8_t> base(kMemSerialization);
    if (!BuildSerializedFileSeed({15, false, true}, base))
        return false;
    const auto bits = [](float value) {
        uint32_t word;
        std::memcpy(&word, &value, 4);
        return word;
    };
    const uint32_t nan = bits(std::numeric_limits<float>::quiet_NaN());
    const uint32_t inf = bits(std::numeric_limits<float>::infinity());
    const std::vector<uint32_t> placement = {kGUITextPlacement, bits(kGUITextOffset[0]), bits(kGUITextOffset[1]),
                                             bits(kGUITextLineSpacing), bits(kGUITextTabSize)};
    const std::vector<uint32_t> size = {kGUITextFontSize, kGUITextFontStyle, kGUITextColor};
    struct Change
    {
        const char* name;
        const std::vector<uint32_t>* pattern;
        size_t word;
        uint32_t value;
    };
    // Anchors and alignments outside their ranges, a non-finite offset, spacing and tab size, and font sizes
    // of -1, 0 and a billion, with a style outside its range.
    const Change changes[] = {
        {"guitext-anchor-alignment-out-of-range", &placement, 0, 0x0063FFFFu},
        {"guitext-offset-nan", &placement, 1, nan},
        {"guitext-offset-infinite", &placement, 2, inf | 0x80000000u},
        {"guitext-line-spacing-infinite", &placement, 3, inf},
        {"guitext-tab-size-nan", &placement, 4, nan},
        {"guitext-font-size-minus-one", &size, 0, 0xFFFFFFFFu},
        {"guitext-font-size-zero", &size, 0, 0u},
        {"guitext-font-size-billion", &size, 0, 1000000000u},
        {"guitext-font-style-out-of-range", &size, 1, 77u},
    };
    for (const Change& change : changes)
    {
        dynamic_array<uint8_t> bytes(base);
        if (!SetWordInRuns(bytes, *change.pattern, change.word, change.value))
            return false;
        out.emplace_back(change.name, std::move(bytes));
    }
    return true;
}

bool BuildJointVersionSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out)
{
    const std::pair<const char*, float> floats[] = {{"nan", std::numeric_limits<float>::quiet_NaN()},
                                                    {"plus-infinity", std::numeric_limits<float>::infinity()},
                                                    {"minus-infinity", -std::numeric_limits<float>::infinity()}};
    for (int32_t version = 1; version <= 4; ++version)
    {
        dynamic_array<uint8_t> seed(kMemSerialization);
        if (!BuildSeed({15, false, true}, version, seed) || seed.size() < 16)
            return false;
        const std::string name = "joints-v" + std::to_string(version);
        for (const auto& [suffix, value] : floats)
            out.emplace_back(name + "-" + suffix, WithEveryFloatAs(seed, value));
        out.emplace_back(name, std::move(seed));
    }
    return true;
}

namespace
{
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}
} // namespace

bool BuildLightBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out)
{
    dynamic_array<uint8_t> base(kMemSerialization);
    if (!BuildSerializedFileSeed({15, false, true}, base))
        return false;
    // The spot light's type before its colour (1, 0.9, 0.7, 1); its render mode 0, all culling bits,
    // lightmapping 4 and bounce 0.5; its shadow settings (hard, quality resolution, 1, 0.05, 0.4, 0.2) and the
    // empty cookie reference after them; the render settings' empty generated reflection and the sun.
    const uint32_t one = FloatBits(1.0f);
    const std::vector<uint32_t> type = {0u, one, FloatBits(0.9f), FloatBits(0.7f), one};
    const std::vector<uint32_t> mask = {0u, 0xFFFFFFFFu, 4u, FloatBits(0.5f)};
    const std::vector<uint32_t> cookie = {1u,  0xFFFFFFFFu, one, FloatBits(0.05f), FloatBits(0.4f), FloatBits(0.2f),
                                          0u, 0u,          0u};
    const std::vector<uint32_t> sun = {0u, 0u, 0u, 0u, uint32_t(kLightPathID + 2), 0u};
    // The sky material after the ambient intensity and mode (1, 3), before the halo strength.
    const std::vector<uint32_t> sky = {one, 3u, 0u, uint32_t(kMaterialPathID), 0u, FloatBits(0.5f)};
    const struct
    {
        const char* name;
        const std::vector<uint32_t>* pattern;
        size_t word;
        uint32_t value;
    } edits[] = {{"light-type-minus3", &type, 0, uint32_t(-3)},
                 {"light-type-7", &type, 0, 7u},
                 {"light-culling-mask-0", &mask, 1, 0u},
                 {"light-spot-cube-cookie", &cookie, 7, uint32_t(kCubemapPathID)},
                 {"rendersettings-sun-not-a-light", &sun, 4, uint32_t(kCubemapPathID)},
                 {"rendersettings-skybox-texture", &sky, 3, uint32_t(kTexturePathID)},
                 {"rendersettings-skybox-shader", &sky, 3, uint32_t(kShaderPathID)},
                 // The trilight ambient level 1 stores, and a mode no reader knows.
                 {"rendersettings-trilight", &sky, 1, 1u},
                 {"rendersettings-ambient-mode-99", &sky, 1, 99u}};
    for (const auto& edit : edits)
    {
        dynamic_array<uint8_t> bytes(base);
        if (!SetWordInRuns(bytes, *edit.pattern, edit.word, edit.value))
        {
            std::fprintf(stderr, "light seed %s: pattern not found\n", edit.name);
            return false;
        }
        out.emplace_back(edit.name, std::move(bytes));
    }
    // Not a number and both infinities in every float of the light (colour, intensity, range, spot angle,
    // cookie size, shadow strength, biases and near plane, bounce) and of the render settings (fog colour,
    // density and range, the three ambient colours and intensity, halo and flare strengths, fade speed,
    // reflection intensity and the first ambient probe coefficient).
    const std::vector<uint32_t> lightRun = {0u,         one,        FloatBits(0.9f),  FloatBits(0.7f),
                                            one,        FloatBits(1.5f), FloatBits(12.0f), FloatBits(45.0f),
                                            FloatBits(10.0f), 1u,  0xFFFFFFFFu,      one,
                                            FloatBits(0.05f), FloatBits(0.4f), FloatBits(0.2f)};
    const uint32_t grey = FloatBits(0.4f), blue = FloatBits(0.45f);
    const std::vector<uint32_t> fogRun = {FloatBits(0.5f), FloatBits(0.5f), FloatBits(0.5f), one, 1u,
                                          FloatBits(0.01f), FloatBits(2.0f), FloatBits(40.0f), grey, grey, blue, one,
                                          grey, grey, blue, one, grey, grey, blue, one, one, 3u};
    const std::vector<uint32_t> strengths = {FloatBits(0.5f), one, FloatBits(3.0f)};
    const std::vector<uint32_t> reflection = {1u, 128u, 1u, one, 0u, uint32_t(kCubemapPathID), 0u, 0u};
    const struct
    {
        const char* name;
        const std::vector<uint32_t>* pattern;
        std::vector<size_t> words;
    } floats[] = {{"light", &lightRun, {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14}},
                  {"light-bounce", &mask, {3}},
                  {"rendersettings-fog", &fogRun, {0, 1, 2, 3, 5, 6, 7}},
                  {"rendersettings-ambient", &fogRun, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
                  {"rendersettings-strengths", &strengths, {0, 1, 2}},
                  {"rendersettings-reflection", &reflection, {3, 7}}};
    const struct
    {
        const char* name;
        uint32_t bits;
    } hostile[] = {{"nan", 0x7FC00000u}, {"inf", 0x7F800000u}, {"minus-inf", 0xFF800000u}};
    for (const auto& group : floats)
        for (size_t word : group.words)
            for (const auto& value : hostile)
            {
                dynamic_array<uint8_t> bytes(base);
                const std::string name =
                    std::string(group.name) + "-word" + std::to_string(word) + "-" + value.name;
                if (!SetWordInRuns(bytes, *group.pattern, word, value.bits))
                {
                    std::fprintf(stderr, "light seed %s: pattern not found\n", name.c_str());
                    return false;
                }
                out.emplace_back(name, std::move(bytes));
            }
    // The light stored as of class versions 2 (no cookie size) and 5 (half intensities).
    for (int32_t version : {2, 5})
    {
        dynamic_array<uint8_t> seed(kMemSerialization);
        if (!BuildSeed({15, false, true}, 0, seed, version))
            return false;
        out.emplace_back("light-v" + std::to_string(version), std::move(seed));
    }
    return true;
}

bool BuildParticleBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out)
{
    dynamic_array<uint8_t> base(kMemSerialization);
    if (!BuildSerializedFileSeed({15, false, true}, base))
        return false;
    const uint32_t rate = std::bit_cast<uint32_t>(kParticleRate);
    const uint32_t radius = std::bit_cast<uint32_t>(kParticleShapeRadius);
    const uint32_t angle = std::bit_cast<uint32_t>(kParticleShapeAngle);
    // The capacity at the largest count with a rate of 1e9, the shape type 99 and the placement mode 9.
    dynamic_array<uint8_t> flood(base);
    if (!SetWordInRuns(flood, {std::bit_cast<uint32_t>(kParticleGravity), kParticleCapacity}, 1, 0x7FFFFFFFu) ||
        !ReplaceRun(flood, {rate}, std::bit_cast<uint32_t>(1e9f)))
        return false;
    out.emplace_back("particles-capacity-and-rate", std::move(flood));
    dynamic_array<uint8_t> shape(base);
    if (!ReplaceRun(shape, {kParticleShapeType, radius, angle}, 99u))
        return false;
    out.emplace_back("particles-shape-type-99", std::move(shape));
    dynamic_array<uint8_t> placement(base);
    if (!SetWordInRuns(placement, {std::bit_cast<uint32_t>(kParticleShapeArc), kParticlePlacement}, 1, 9u))
        return false;
    out.emplace_back("particles-placement-9", std::move(placement));
    return true;
}

bool BuildFlareBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out)
{
    dynamic_array<uint8_t> base(kMemSerialization);
    if (!BuildSerializedFileSeed({15, false, true}, base))
        return false;
    // The flare's layout 0, its element count 3 and its first element (image 10, position 0, size 0.75); the
    // lens flare's colour (1, 0.8, 0.6, 1), brightness 0.9 and fade speed 3.
    const uint32_t nan = 0x7FC00000u;
    const std::vector<uint32_t> elements = {0u, 3u, 10u, 0u, FloatBits(0.75f)};
    const std::vector<uint32_t> lens = {FloatBits(1.0f), FloatBits(0.8f), FloatBits(0.6f), FloatBits(1.0f),
                                        FloatBits(0.9f), FloatBits(3.0f)};
    const struct
    {
        const char* name;
        const std::vector<uint32_t>* pattern;
        size_t word;
        uint32_t value;
    } edits[] = {{"flare-layout-99", &elements, 0, 99u},
                 {"flare-elements-0", &elements, 1, 0u},
                 {"flare-elements-huge", &elements, 1, 0x7FFFFFFFu},
                 {"flare-image-1000", &elements, 2, 1000u},
                 {"flare-size-nan", &elements, 4, nan},
                 {"lensflare-brightness-nan", &lens, 4, nan},
                 {"lensflare-fade-nan", &lens, 5, nan}};
    for (const auto& edit : edits)
    {
        dynamic_array<uint8_t> bytes(base);
        if (!SetWordInRuns(bytes, *edit.pattern, edit.word, edit.value))
        {
            std::fprintf(stderr, "flare seed %s: pattern not found\n", edit.name);
            return false;
        }
        out.emplace_back(edit.name, std::move(bytes));
    }
    return true;
}

bool BuildLegacyParticleBadSeeds(std::vector<std::pair<std::string, dynamic_array<uint8_t>>>& out)
{
    dynamic_array<uint8_t> base(kMemSerialization);
    if (!BuildSerializedFileSeed({15, false, true}, base))
        return false;
    const uint32_t nan = 0x7FC00000u;
    std::vector<uint32_t> emitter;
    for (float value : kLegacyEmitterRun)
        emitter.push_back(FloatBits(value));
    // The animator's force (0, 0.5625, 0) and damping; the renderer's size limit, tiles and cycles.
    const std::vector<uint32_t> animator = {0u, FloatBits(0.5625f), 0u, FloatBits(kLegacyDamping)};
    const std::vector<uint32_t> renderer = {FloatBits(kLegacyMaxSize), 2u, 2u, FloatBits(1.0f)};
    const struct
    {
        const char* name;
        const std::vector<uint32_t>* pattern;
        size_t word;
        uint32_t value;
    } edits[] = {{"legacy-energy-nan", &emitter, 2, nan},
                 {"legacy-max-energy-nan", &emitter, 3, nan},
                 {"legacy-emission-huge", &emitter, 5, FloatBits(1e30f)},
                 {"legacy-size-infinite", &emitter, 1, 0x7F800000u},
                 {"legacy-damping-nan", &animator, 3, nan},
                 {"legacy-force-nan", &animator, 1, nan},
                 {"legacy-x-tile-huge", &renderer, 1, 0x7FFFFFFFu},
                 {"legacy-tiles-300", &renderer, 2, 300u},
                 {"legacy-cycles-nan", &renderer, 3, nan}};
    for (const auto& edit : edits)
    {
        dynamic_array<uint8_t> bytes(base);
        if (!SetWordInRuns(bytes, *edit.pattern, edit.word, edit.value))
        {
            std::fprintf(stderr, "legacy particle seed %s: pattern not found\n", edit.name);
            return false;
        }
        out.emplace_back(edit.name, std::move(bytes));
    }
    return true;
}
