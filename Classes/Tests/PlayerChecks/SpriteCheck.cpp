// The sprite check: a script's view of the main camera and two sprite renderers, changing one thing a frame so
// that each frame the player writes shows one change, then moving a line's first point.
#include <cstdio>
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"

namespace PlayerChecks
{
namespace
{
// Every message of this file passes through here, so the "sprite check: " prefix is what sets its
// lines apart in the player's log.
void LogSpriteCheck(const std::string& text)
{
    QuarnEngine::Debug::Log(tollan::NewString(("sprite check: " + text).c_str()));
}

// Null stands for both a missing object and an object without a SpriteRenderer, so the caller
// needs one test for the two. Nothing is kept between calls.
QuarnEngine::SpriteRenderer* FindSpriteRenderer(const char* name)
{
    QuarnEngine::GameObject* go = QuarnEngine::GameObject::Find(tollan::NewString(name)).Get();
    if (go == nullptr)
        return nullptr;
    // GetComponent is asked by the managed type object of SpriteRenderer, and that request is what
    // makes the static_cast of its result right; change the two together.
    tollan::Object* type =
        tollan::GetTypeObject(tollan::GetClassType(QuarnEngine::SpriteRenderer::ManagedClass()));
    return static_cast<QuarnEngine::SpriteRenderer*>(go->GetComponent(type).Get());
}
} // namespace

// The frame count alone picks the step, so a step whose frame returns early is not made up later.
// After frame 6 the lookups still run, but nothing more is changed.
void SpriteCheck::Update()
{
    const int32_t frame = QuarnEngine::Time::get_frameCount();
    QuarnEngine::Camera* camera = QuarnEngine::Camera::get_main().Get();
    QuarnEngine::SpriteRenderer* front = FindSpriteRenderer("Front Sprite");
    QuarnEngine::SpriteRenderer* back = FindSpriteRenderer("Back Sprite");
    if (camera == nullptr || front == nullptr || back == nullptr)
    {
        // This comes before the frame number is looked at, so with an object missing the line is
        // logged again on every update.
        LogSpriteCheck("the main camera or a sprite is missing");
        return;
    }
    char line[256];
    if (frame == 1)
    {
        const QuarnEngine::Vector3 at = camera->get_transform()->get_position();
        QuarnEngine::Vector3 centre{};
        // The point is in pixels: a 1136 by 640 screen gives (568, 320), with 10 as its depth in
        // front of the camera.
        centre.Construct(float(QuarnEngine::Screen::get_width()) * 0.5f,
                         float(QuarnEngine::Screen::get_height()) * 0.5f, 10.0f);
        const QuarnEngine::Vector3 world = camera->ScreenToWorldPoint(centre);
        std::snprintf(line, sizeof(line),
                      "Camera.main is %s, orthographicSize %g, the screen centre at (%g, %g), the camera at (%g, %g)",
                      tollan::StringToUTF8(camera->get_name()).c_str(), double(camera->get_orthographicSize()),
                      double(world.x), double(world.y), double(at.x), double(at.y));
        LogSpriteCheck(line);
    }
    else if (frame == 2)
    {
        camera->set_orthographicSize(3.0f);
        // The size is read back through the getter, so the line shows what the engine holds and
        // not the constant passed in; the next two steps do the same.
        std::snprintf(line, sizeof(line), "frame 2: orthographicSize %g", double(camera->get_orthographicSize()));
        LogSpriteCheck(line);
    }
    else if (frame == 3)
    {
        QuarnEngine::Color red{};
        // The braces leave all four channels at 0, so alpha must be set as well or the sprite
        // would turn transparent. The expected line ends in (1, 0, 0, 1).
        red.r = 1.0f;
        red.a = 1.0f;
        front->set_color(red);
        const QuarnEngine::Color now = front->get_color();
        std::snprintf(line, sizeof(line), "frame 3: front color (%g, %g, %g, %g)", double(now.r), double(now.g),
                      double(now.b), double(now.a));
        LogSpriteCheck(line);
    }
    else if (frame == 4)
    {
        // One above the front's order, whatever that is: with the front at 0 the back gets 1 and
        // draws over it.
        back->set_sortingOrder(front->get_sortingOrder() + 1);
        std::snprintf(line, sizeof(line), "frame 4: sortingOrder back %d front %d", back->get_sortingOrder(),
                      front->get_sortingOrder());
        LogSpriteCheck(line);
    }
    else if (frame == 5)
    {
        // This turns off the renderer and not its object, which frame 6 must still find by name to
        // get past the check at the top.
        back->set_enabled(false);
        LogSpriteCheck("frame 5: back sprite disabled");
    }
    else if (frame == 6)
    {
        // The first point up to the camera's top left; the indices just outside the three points change nothing.
        QuarnEngine::GameObject* go = (QuarnEngine::GameObject::Find(tollan::NewString("Line"))).Get();
        tollan::Object* type = tollan::GetTypeObject(tollan::GetClassType(QuarnEngine::LineRenderer::ManagedClass()));
        // Within this branch the name line means the renderer and hides the text buffer, which is
        // why the messages here are plain literals.
        auto* line = go != nullptr ? static_cast<QuarnEngine::LineRenderer*>(go->GetComponent(type).Get()) : nullptr;
        if (line == nullptr)
        {
            LogSpriteCheck("the line is missing");
            return;
        }
        const QuarnEngine::Vector3 at = camera->get_transform()->get_position();
        QuarnEngine::Vector3 corner{};
        // Offsets are in world units from the camera: a camera at (0, 0) gives (-1.2, 0.9, 0).
        corner.Construct(at.x - 1.2f, at.y + 0.9f, 0.0f);
        line->SetPosition(-1, corner);
        line->SetPosition(3, corner);
        line->SetPosition(0, corner);
        LogSpriteCheck("frame 6: line point 0 moved");
    }
}
} // namespace PlayerChecks
