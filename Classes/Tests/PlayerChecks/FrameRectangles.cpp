#include "Classes/Tests/PlayerChecks/FrameRectangles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullingParameters.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/LegacyGUI/Drawing/GUITextureDrawing.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "Runtime/UI/Canvas/CanvasValues.h"
#include "Runtime/UI/Registry/CanvasRegistry.h"

namespace PlayerChecks
{
namespace
{
struct Recorder
{
    std::string folder;
    std::vector<long> frames;
    /// The renderers the last cull found visible, with their world bounds.
    std::vector<BaseRenderer*> visible;
    std::vector<AABB> visibleBounds;
    /// The lines of the frame being drawn, and its number as the PNG sink counts.
    std::string lines;
    long frame = 0;
    int32_t firstEngineFrame = -1;
    /// The overlay passes drawn after the cameras, wrapped once the modules have installed them.
    void (*imguiRenderDisplay)(int) = nullptr;
    void (*canvasRenderOverlay)(int) = nullptr;
    bool overlaysWrapped = false;
};
Recorder* gRecorder = nullptr;

void Flush()
{
    Recorder& r = *gRecorder;
    if (r.frame > 0 && !r.lines.empty() &&
        (r.frames.empty() || std::binary_search(r.frames.begin(), r.frames.end(), r.frame)))
    {
        char name[48];
        std::snprintf(name, sizeof name, "/frame-%06ld.rects", r.frame);
        if (FILE* file = std::fopen((r.folder + name).c_str(), "w"))
        {
            std::fputs(r.lines.c_str(), file);
            std::fclose(file);
        }
    }
    r.lines.clear();
}

void NoteVisible(const SceneCullingOutput& output, const SceneCullingParameters& parameters)
{
    Recorder& r = *gRecorder;
    r.visible.clear();
    r.visibleBounds.clear();
    for (int list = 0; list < kCullListCount; ++list)
    {
        const CullingRendererList& renderers = parameters.lists[list];
        for (int i = 0; i < output.visible[list].count; ++i)
        {
            const int32_t index = output.visible[list].indices[size_t(i)];
            if (index < 0 || size_t(index) >= renderers.count || renderers.nodes == nullptr)
                continue;
            r.visible.push_back(renderers.nodes[index].renderer);
            r.visibleBounds.push_back(renderers.bounds != nullptr ? renderers.bounds[index] : AABB());
        }
    }
}

/// The screen box of the points, false when one does not project.
bool ScreenBox(const Camera& camera, const Vector3f* points, int count, float box[4])
{
    box[0] = box[1] = INFINITY;
    box[2] = box[3] = -INFINITY;
    for (int i = 0; i < count; ++i)
    {
        bool ok = false;
        const Vector3f p = camera.WorldToScreenPoint(points[i], &ok);
        if (!ok || !std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        box[0] = std::min(box[0], p.x), box[1] = std::min(box[1], p.y);
        box[2] = std::max(box[2], p.x), box[3] = std::max(box[3], p.y);
    }
    return true;
}

/// How many whole lines of wholly transparent texels (alpha 0) the rectangle (x, y, width, height) of the
/// texture has from the edge `edge` (0 left, 1 bottom, 2 right, 3 top) inwards, at most half its size; -1 when
/// the texture keeps no readable pixels.
int TransparentLines(const Texture2D& texture, int x, int y, int width, int height, int edge)
{
    if (width < 1 || height < 1 || size_t(width) * size_t(height) > 1u << 20)
        return -1;
    std::vector<ColorRGBA32> texels(size_t(width) * size_t(height));
    if (!texture.GetPixels32Region(x, y, width, height, 0, texels.data(), 0))
        return -1;
    const bool columns = edge == 0 || edge == 2;
    const int lines = columns ? width : height, length = columns ? height : width;
    int count = 0;
    for (; count < lines / 2; ++count)
    {
        const int line = edge < 2 ? count : lines - 1 - count;
        for (int i = 0; i < length; ++i)
            if (texels[columns ? size_t(i) * size_t(width) + size_t(line) : size_t(line) * size_t(width) + size_t(i)].a != 0)
                return count;
    }
    return count;
}

/// The sprite line of an unrotated, unpacked sprite; false for one the line cannot describe.
bool SpriteLine(const Camera& camera, SpriteRenderer& renderer, std::string& line)
{
    const Sprite* sprite = renderer.GetSprite();
    if (sprite == nullptr)
        return false;
    const SpriteRenderData& data = sprite->GetRenderData();
    const Matrix4x4f& world = renderer.GetWorldMatrix();
    const AABB& local = renderer.GetLocalAABB();
    const Vector3f lo = local.GetMin(), hi = local.GetMax();
    const Vector3f corners[2] = {world.MultiplyPoint3(Vector3f{lo.x, lo.y, 0.0f}),
                                 world.MultiplyPoint3(Vector3f{hi.x, hi.y, 0.0f})};
    bool ok0 = false, ok1 = false;
    const Vector3f s0 = camera.WorldToScreenPoint(corners[0], &ok0), s1 = camera.WorldToScreenPoint(corners[1], &ok1);
    // The other corners must keep the rows and columns of these two: no rotation on the screen.
    bool okX = false, okY = false;
    const Vector3f sx = camera.WorldToScreenPoint(world.MultiplyPoint3(Vector3f{hi.x, lo.y, 0.0f}), &okX);
    const Vector3f sy = camera.WorldToScreenPoint(world.MultiplyPoint3(Vector3f{lo.x, hi.y, 0.0f}), &okY);
    if (!ok0 || !ok1 || !okX || !okY || std::fabs(sx.y - s0.y) > 0.01f || std::fabs(sy.x - s0.x) > 0.01f ||
        data.IsPacked() || data.GetPackingRotation() != 0 || sprite->GetRect().width < 1.0f ||
        sprite->GetRect().height < 1.0f)
        return false;
    const Rectf& rect = data.textureRect;
    const float texelW = std::fabs(s1.x - s0.x) / rect.width, texelH = std::fabs(s1.y - s0.y) / rect.height;
    // The texture's edges as the screen shows them: local left is screen left unless mirrored or flipped.
    const bool mirrorX = (s1.x < s0.x) != renderer.GetFlipX(), mirrorY = (s1.y < s0.y) != renderer.GetFlipY();
    int lines[4] = {-1, -1, -1, -1};
    if (const Texture2D* texture = data.texture; texture != nullptr && texture->IsReadable() &&
                                                 texture->GetImageCount() > 0)
    {
        const int x0 = int(std::lround(rect.x)), y0 = int(std::lround(rect.y));
        const int w = int(std::lround(rect.width)), h = int(std::lround(rect.height));
        int edge[4];
        for (int e = 0; e < 4; ++e)
            edge[e] = TransparentLines(*texture, x0, y0, w, h, e);
        lines[0] = edge[mirrorX ? 2 : 0], lines[2] = edge[mirrorX ? 0 : 2];
        lines[1] = edge[mirrorY ? 3 : 1], lines[3] = edge[mirrorY ? 1 : 3];
    }
    char text[256];
    std::snprintf(text, sizeof text, "sprite %.3f %.3f %.3f %.3f %.4f %.4f %d %d %d %d %s\n",
                  double(std::min(s0.x, s1.x)), double(std::min(s0.y, s1.y)), double(std::max(s0.x, s1.x)),
                  double(std::max(s0.y, s1.y)), double(texelW), double(texelH), lines[0], lines[1], lines[2], lines[3],
                  sprite->GetName());
    line = text;
    return true;
}

/// The immediate-mode GUI's pass: it covers the box around the textures it drew with some opacity.
void DrawGUIOverCameras(int display)
{
    Recorder& r = *gRecorder;
    float box[4];
    TakeVisibleGUITextureBox(box);
    if (r.imguiRenderDisplay != nullptr)
        r.imguiRenderDisplay(display);
    if (TakeVisibleGUITextureBox(box))
    {
        char text[160];
        std::snprintf(text, sizeof text, "over %.3f %.3f %.3f %.3f\n", double(box[0]), double(box[1]), double(box[2]),
                      double(box[3]));
        r.lines += text;
    }
}

/// The overlay canvases' pass: each such canvas covers its batches' bounds, in screen pixels.
void DrawCanvasesOverCameras(int display)
{
    Recorder& r = *gRecorder;
    if (r.canvasRenderOverlay != nullptr)
        r.canvasRenderOverlay(display);
    const Quarn::UI::CanvasRegistry* registry = Quarn::UI::GetCanvasRegistry();
    if (registry == nullptr)
        return;
    for (const Quarn::UI::Canvas* canvas : registry->GetCanvases())
    {
        if (canvas == nullptr || canvas->GetRenderMode() != Quarn::UI::kOverlayMode || canvas->GetTargetDisplay() != display)
            continue;
        const BoundsMinMax& bounds = canvas->GetBatches().GetBounds();
        if (!(bounds.m_Min.x <= bounds.m_Max.x) || !(bounds.m_Min.y <= bounds.m_Max.y))
            continue;
        // The batches lie in the top-level canvas's own space, which its transform places on the screen (the
        // overlay pass draws them through it).
        Matrix4x4f toScreen;
        toScreen.SetIdentity();
        if (auto* transform = static_cast<Quarn::Transform*>(canvas->GetTopLevelCanvas().GetGameObject().FindTransform()))
            toScreen = transform->GetLocalToWorldMatrix();
        float box[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (float x : {bounds.m_Min.x, bounds.m_Max.x})
            for (float y : {bounds.m_Min.y, bounds.m_Max.y})
            {
                const Vector3f p = toScreen.MultiplyPoint3(Vector3f{x, y, 0.0f});
                box[0] = std::min(box[0], p.x), box[1] = std::min(box[1], p.y);
                box[2] = std::max(box[2], p.x), box[3] = std::max(box[3], p.y);
            }
        char text[160];
        std::snprintf(text, sizeof text, "over %.3f %.3f %.3f %.3f\n", double(box[0]), double(box[1]), double(box[2]),
                      double(box[3]));
        r.lines += text;
    }
}

/// The world box of what the renderer draws: a mesh's positions as they are now (a script that moves them
/// need not recompute the mesh's bounds), a line's points grown by half its widest width (its bounds leave the
/// width out), else the culled bounds.
AABB DrawnWorldBox(BaseRenderer& renderer, const AABB& culled)
{
    if (auto* meshRenderer = dynamic_cast<MeshRenderer*>(&renderer))
    {
        const Mesh* mesh = meshRenderer->GetCachedMesh();
        if (mesh == nullptr || mesh->GetVertexCount() == 0)
            return culled;
        const auto positions = mesh->GetChannelIterator<Vector3f>(kShaderChannelVertex, kVertexFormatFloat32, 3);
        if (positions.pointer == nullptr)
            return culled;
        const Matrix4x4f& world = renderer.GetWorldMatrix();
        Vector3f lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
        for (uint32_t v = 0; v < mesh->GetVertexCount(); ++v)
        {
            const Vector3f p = world.MultiplyPoint3(positions[v]);
            lo = Vector3f{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = Vector3f{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        return AABB{(hi + lo) * 0.5f, (hi - lo) * 0.5f};
    }
    if (const auto* line = dynamic_cast<const LineRenderer*>(&renderer))
    {
        const float half = 0.5f * std::max(std::fabs(line->GetStartWidth()), std::fabs(line->GetEndWidth()));
        return AABB{culled.m_Center, culled.m_Extent + Vector3f{half, half, half}};
    }
    return culled;
}

void NoteCamera(Camera* camera)
{
    Recorder& r = *gRecorder;
    const TimeManager* time = GetTimeManager();
    if (camera == nullptr || time == nullptr)
        return;
    if (!r.overlaysWrapped)
    {
        PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        r.imguiRenderDisplay = hooks.imguiRenderDisplay;
        r.canvasRenderOverlay = hooks.canvasRenderOverlay;
        hooks.imguiRenderDisplay = &DrawGUIOverCameras;
        hooks.canvasRenderOverlay = &DrawCanvasesOverCameras;
        r.overlaysWrapped = true;
    }
    if (r.firstEngineFrame < 0)
        r.firstEngineFrame = time->GetFrameCount();
    const long frame = long(time->GetFrameCount() - r.firstEngineFrame) + 1;
    if (frame != r.frame)
    {
        Flush();
        r.frame = frame;
    }
    if (camera->GetTargetTexture() != nullptr || (!r.frames.empty() && !std::binary_search(r.frames.begin(), r.frames.end(), frame)))
    {
        r.visible.clear();
        r.visibleBounds.clear();
        return;
    }
    const Rectf pixels = camera->GetPixelRect();
    char text[160];
    const ColorRGBA& clear = camera->GetBackgroundColor();
    const uint32_t flags = camera->GetClearFlags();
    // A camera clearing to its sky draws the sky material where it has one, whose pixels no colour gives.
    const bool sky = flags == 1 && camera->GetSkyboxMaterial() != nullptr;
    if (flags == 2 || (flags == 1 && !sky))
        std::snprintf(text, sizeof text, "camera %.3f %.3f %.3f %.3f clear %.5f %.5f %.5f\n", double(pixels.x),
                      double(pixels.y), double(pixels.x + pixels.width), double(pixels.y + pixels.height),
                      double(clear.r), double(clear.g), double(clear.b));
    else
        std::snprintf(text, sizeof text, sky ? "camera %.3f %.3f %.3f %.3f sky\n" : "camera %.3f %.3f %.3f %.3f keep\n", double(pixels.x), double(pixels.y),
                      double(pixels.x + pixels.width), double(pixels.y + pixels.height));
    r.lines += text;
    for (size_t i = 0; i < r.visible.size(); ++i)
    {
        std::string line;
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(r.visible[i]); sprite != nullptr && SpriteLine(*camera, *sprite, line))
        {
            r.lines += line;
            continue;
        }
        const AABB drawn = DrawnWorldBox(*r.visible[i], r.visibleBounds[i]);
        const Vector3f lo = drawn.GetMin(), hi = drawn.GetMax();
        Vector3f corners[8];
        for (int c = 0; c < 8; ++c)
            corners[c] = Vector3f{(c & 1) != 0 ? hi.x : lo.x, (c & 2) != 0 ? hi.y : lo.y, (c & 4) != 0 ? hi.z : lo.z};
        float box[4];
        // A box that does not project (behind the camera) covers the whole frame.
        if (!ScreenBox(*camera, corners, 8, box))
            box[0] = box[1] = -1e6f, box[2] = box[3] = 1e6f;
        std::snprintf(text, sizeof text, "drawn %.3f %.3f %.3f %.3f\n", double(box[0]), double(box[1]), double(box[2]),
                      double(box[3]));
        // A particle system's box names its game object, for the checks of what its particles draw.
        if (auto* particles = dynamic_cast<ParticleSystemRenderer*>(r.visible[i]); particles != nullptr)
            std::snprintf(text, sizeof text, "particles %.3f %.3f %.3f %.3f %s\n", double(box[0]), double(box[1]),
                          double(box[2]), double(box[3]), particles->GetName());
        r.lines += text;
    }
    r.visible.clear();
    r.visibleBounds.clear();
}
} // namespace

void InstallFrameRectangles(const std::string& folder, const std::vector<long>& frames)
{
    if (folder.empty() || gRecorder != nullptr)
        return;
    // Beside the frames' folder, so that the folder holds the frames alone.
    std::string rectangles = folder;
    while (rectangles.size() > 1 && rectangles.back() == '/')
        rectangles.pop_back();
    rectangles += ".rects";
    if (mkdir(rectangles.c_str(), 0755) != 0 && errno != EEXIST)
    {
        std::fprintf(stderr, "frame rectangles: %s cannot be made (%s)\n", rectangles.c_str(), std::strerror(errno));
        return;
    }
    gRecorder = new Recorder{rectangles, frames, {}, {}, {}, 0, -1};
    GetEngineEventCallbacks().visibilityDetermined.Register(&NoteVisible);
    GetEngineEventCallbacks().cameraPreRender.Register(&NoteCamera);
    GetEngineLifecycleCallbacks().cleanup.Register([] {
        Flush();
        // The passes go back unless their module has changed them since.
        PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        if (hooks.imguiRenderDisplay == &DrawGUIOverCameras)
            hooks.imguiRenderDisplay = gRecorder->imguiRenderDisplay;
        if (hooks.canvasRenderOverlay == &DrawCanvasesOverCameras)
            hooks.canvasRenderOverlay = gRecorder->canvasRenderOverlay;
        GetEngineEventCallbacks().visibilityDetermined.Unregister(&NoteVisible);
        GetEngineEventCallbacks().cameraPreRender.Unregister(&NoteCamera);
        delete gRecorder;
        gRecorder = nullptr;
    });
}
} // namespace PlayerChecks
