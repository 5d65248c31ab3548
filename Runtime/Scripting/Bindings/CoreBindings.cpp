// One line per binding family.
#include "Runtime/Scripting/Bindings/CoreBindings.h"

#include "Runtime/Scripting/Bindings/Animation/AnimationEventDelivery.h"
#include "Runtime/Scripting/Bindings/Behaviour/BehaviourBindings.h"
#include "Runtime/Scripting/Bindings/Application/ApplicationBindings.h"
#include "Runtime/Scripting/Bindings/Camera/CameraBindings.h"
#include "Runtime/Scripting/Bindings/Director/PlayableBindings.h"
#include "Runtime/Scripting/Bindings/Keyboard/KeyboardBindings.h"
#include "Runtime/Scripting/Bindings/LegacyGUI/LegacyGUIBindings.h"
#include "Runtime/Scripting/Bindings/Math/MathBindings.h"
#include "Runtime/Scripting/Bindings/ObjectModel/ObjectModelBindings.h"
#include "Runtime/Scripting/Bindings/Rendering/MeshBindings.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/Bindings/Rendering/TextureBindings.h"
#include "Runtime/Scripting/Bindings/Scene/SceneBindings.h"
#include "Runtime/Scripting/Bindings/Shaders/MaterialBindings.h"
#include "Runtime/Scripting/Bindings/Shaders/ShaderBindings.h"
#include "Runtime/Scripting/Bindings/Social/SocialBindings.h"
#include "Runtime/Scripting/Bindings/TimeAndInput/TimeAndInputBindings.h"
#include "Runtime/Scripting/Bindings/Transform/TransformBindings.h"

// The explicit calls also tie the families into the program: a reference from here makes the
// linker take a family's object file out of a static library, where a self-registering static
// object could be dropped without notice. A new family therefore needs both its include above and
// its line below.
void RegisterCoreBindings()
{
    RegisterBehaviourBindings();
    RegisterObjectModelBindings();
    RegisterTransformBindings();
    RegisterTimeAndInputBindings();
    RegisterApplicationBindings();
    RegisterSceneBindings();
    RegisterShaderBindings();
    RegisterMathBindings();
    RegisterCameraBindings();
    RegisterRenderingBindings();
    RegisterLegacyGUIBindings();
    RegisterMeshBindings();
    RegisterTextureBindings();
    RegisterMaterialBindings();
    RegisterSocialBindings();
    // The one call here whose family header is not named after it: the animation include above is
    // AnimationEventDelivery.h.
    RegisterAnimationBindings();
    // Covers the 17 internal calls of the Director folder's Playable class.
    RegisterPlayableBindings();
    // Covers the nine internal calls of the on-screen keyboard.
    RegisterKeyboardBindings();
}
