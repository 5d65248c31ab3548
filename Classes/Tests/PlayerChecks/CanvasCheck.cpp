// The canvas check: over the canvas check's scene it hands each canvas renderer, through the engine API as a
// script would, a quad of its rect transform's rectangle in the colour named for its game object, the
// default UI material and the white texture. Then it sweeps: every frame from the sweep's first to its last
// it sets each colour again, steps the group's alpha and swaps the back overlay canvas above and below the
// front one; the frame after, it puts them back, so that a frame after the sweep matches one before it.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/SDK/Script.h"

namespace PlayerChecks
{
namespace
{
namespace QE = QuarnEngine;

constexpr int32_t kSweepFirstFrame = 10;
constexpr int32_t kSweepFrames = 60;
constexpr float kGroupAlpha = 0.5f;

struct CanvasCheckQuad
{
    const char* name;
    QE::Color color;
};
constexpr CanvasCheckQuad kQuads[] = {
    {"Front Quad", {1, 0, 0, 1}},  {"Back Quad", {0, 1, 0, 1}},  {"Faded Quad", {1, 1, 1, 1}},
    {"Nested Quad", {0, 0, 1, 1}}, {"World Quad", {1, 1, 0, 1}}, {"Camera Quad", {1, 0, 1, 1}},
};

void CanvasCheckLog(const std::string& line)
{
    QE::Debug::Log(tollan::NewString(line.c_str()));
}

QE::GameObject* Named(const char* name)
{
    return QE::GameObject::Find(tollan::NewString(name)).Get();
}

template <class T> tollan::ArrayRef<T> ArrayOf(tollan::Class* klass, std::initializer_list<T> values)
{
    tollan::Array* array = tollan::NewArray(klass, int64_t(values.size()));
    T* elements = static_cast<T*>(tollan::GetArrayData(array));
    for (const T& value : values)
        *elements++ = value;
    return tollan::ArrayRef<T>(array);
}

/// The quad's renderer, null (logged) when the scene lacks it.
QE::CanvasRenderer* QuadRenderer(const CanvasCheckQuad& quad)
{
    QE::GameObject* object = Named(quad.name);
    QE::CanvasRenderer* renderer = object != nullptr ? QE::GetComponentOf<QE::CanvasRenderer>(object).Get() : nullptr;
    if (renderer == nullptr)
        CanvasCheckLog(std::string("canvas check: no renderer on ") + quad.name);
    return renderer;
}
} // namespace

void CanvasCheck::Start()
{
    QE::Material* material = QE::Canvas::GetDefaultCanvasMaterial().Get();
    QE::Texture2D* white = QE::Texture2D::get_whiteTexture().Get();
    int given = 0;
    for (const CanvasCheckQuad& quad : kQuads)
    {
        QE::CanvasRenderer* renderer = QuadRenderer(quad);
        if (renderer == nullptr)
            continue;
        auto* rect = static_cast<QE::RectTransform*>(renderer->get_transform().Get());
        const QE::Rect r = rect->get_rect();
        auto* mesh = static_cast<QE::Mesh*>(tollan::NewObject(QE::Mesh::ManagedClass()));
        mesh->ConstructEmpty();
        mesh->set_vertices(ArrayOf<QE::Vector3>(QE::Vector3::ManagedClass(),
                                                {{r.x, r.y, 0}, {r.x, r.y + r.height, 0},
                                                 {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}}));
        mesh->set_triangles(ArrayOf<int32_t>(tollan::GetCoreClasses().int32, {0, 1, 2, 2, 3, 0}));
        renderer->SetMesh(mesh);
        renderer->set_materialCount(1);
        renderer->SetMaterial(material, 0);
        renderer->SetTexture(white);
        renderer->SetColor(quad.color);
        ++given;
    }
    char line[96];
    std::snprintf(line, sizeof(line), "canvas check: %d renderers given quads, material %s", given,
                  material != nullptr ? tollan::StringToUTF8(material->get_name()).c_str() : "none");
    CanvasCheckLog(line);
}

void CanvasCheck::Update()
{
    const int32_t frame = QE::Time::get_frameCount();
    if (frame < kSweepFirstFrame || frame > kSweepFirstFrame + kSweepFrames)
        return;
    QE::GameObject* group = Named("Faded Group");
    QE::GameObject* back = Named("Overlay Back");
    QE::CanvasGroup* fader = group != nullptr ? QE::GetComponentOf<QE::CanvasGroup>(group).Get() : nullptr;
    QE::Canvas* canvas = back != nullptr ? QE::GetComponentOf<QE::Canvas>(back).Get() : nullptr;
    if (fader == nullptr || canvas == nullptr)
    {
        CanvasCheckLog("canvas check: no group or back canvas");
        return;
    }
    const bool done = frame == kSweepFirstFrame + kSweepFrames;
    const int32_t step = frame - kSweepFirstFrame;
    fader->set_alpha(done ? kGroupAlpha : float(step % 11) / 10.0f);
    canvas->set_sortingOrder(done || step % 2 == 0 ? 0 : 2);
    for (const CanvasCheckQuad& quad : kQuads)
        if (QE::CanvasRenderer* renderer = QuadRenderer(quad))
            renderer->SetColor(quad.color);
    if (done)
    {
        char line[96];
        std::snprintf(line, sizeof(line), "canvas check: swept %d frames, alpha %.2f order %d", kSweepFrames,
                      double(fader->get_alpha()), int(canvas->get_sortingOrder()));
        CanvasCheckLog(line);
    }
}
} // namespace PlayerChecks
