// The window frame sink: each frame drawn into a window of the desktop's display by SDL's software renderer
// (no GL context of its own); the window's events and the desktop's game controllers are read on every run-loop
// turn, between frames: its keys (under the engine's key names) and typed text, its pointer and the
// pads go to their handlers, and closing the window asks the application to end.
#include <cstdio>
#include <vector>

#include <SDL2/SDL.h>

#include "Platform/Display/FrameSink.h"
#include "Platform/Display/WindowGamePads.h"

namespace
{
class WindowFrameSink : public FrameSink
{
public:
    ~WindowFrameSink() override
    {
        for (SDL_GameController* pad : m_Pads)
            SDL_GameControllerClose(pad);
        SetWindowGamePads({});
        if (m_Texture != nullptr)
            SDL_DestroyTexture(m_Texture);
        if (m_Renderer != nullptr)
            SDL_DestroyRenderer(m_Renderer);
        if (m_Window != nullptr)
            SDL_DestroyWindow(m_Window);
        // The sink is the process's only SDL user; a full quit also closes the system bus connection that
        // the video start opened.
        SDL_Quit();
    }

    bool Open()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            std::fprintf(stderr, "window frame sink: no display (%s)\n", SDL_GetError());
            return false;
        }
        m_Window = SDL_CreateWindow("Quarn", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 360,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
        // The software renderer over the window's own framebuffer: a GL renderer (also one behind an
        // accelerated window framebuffer) would make a context of its own current on the main thread, where
        // the engine's contexts are current, and the engine's would then fail to become current.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (m_Window == nullptr || (m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_SOFTWARE)) == nullptr)
        {
            std::fprintf(stderr, "window frame sink: no window (%s)\n", SDL_GetError());
            return false;
        }
        // Game controllers are optional: without them the window only has no pads.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            std::fprintf(stderr, "window frame sink: no game controllers (%s)\n", SDL_GetError());
        return true;
    }

    bool PutFrame(const FrameImage& frame) override
    {
        if (frame.top == nullptr || frame.width < 1 || frame.height < 1)
            return false;
        if (m_Texture == nullptr || frame.width != m_Width || frame.height != m_Height)
        {
            if (m_Texture != nullptr)
                SDL_DestroyTexture(m_Texture);
            m_Texture = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                          frame.width, frame.height);
            if (m_Texture == nullptr)
            {
                std::fprintf(stderr, "window frame sink: no texture (%s)\n", SDL_GetError());
                return false;
            }
            m_Width = frame.width;
            m_Height = frame.height;
            SDL_SetWindowSize(m_Window, frame.width, frame.height);
            SDL_ShowWindow(m_Window);
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(m_Texture, nullptr, &pixels, &pitch) != 0)
            return false;
        for (int y = 0; y < frame.height; ++y)
            SDL_memcpy(static_cast<uint8_t*>(pixels) + ptrdiff_t(y) * pitch, frame.top + ptrdiff_t(y) * frame.rowStride,
                       size_t(frame.width) * 4);
        SDL_UnlockTexture(m_Texture);
        SDL_RenderClear(m_Renderer);
        SDL_RenderCopy(m_Renderer, m_Texture, nullptr, nullptr);
        SDL_RenderPresent(m_Renderer);
        // The window's events are read between frames only (TakeCloseRequest, on every run-loop turn): a key
        // pressed now, inside a frame, would have its down edge cleared by this frame's end before any frame saw it.
        return true;
    }

    bool TakeCloseRequest() override
    {
        // Read on every run-loop turn, also while no frames are drawn (the application inactive).
        PollEvents();
        const bool close = m_CloseRequested;
        m_CloseRequested = false;
        return close;
    }

private:
    void PollEvents()
    {
        SDL_Event event;
        bool any = false;
        while (SDL_PollEvent(&event) != 0)
        {
            any = true;
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
                m_CloseRequested = true;
            PassPointerEvent(event);
            PassKeyEvent(event);
            TrackPads(event);
        }
        if (any || !m_Pads.empty())
            ReportPads();
    }

    void TrackPads(const SDL_Event& event)
    {
        // The added event comes for the controllers present at start-up too.
        if (event.type == SDL_CONTROLLERDEVICEADDED)
        {
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
                m_Pads.push_back(pad);
        }
        else if (event.type == SDL_CONTROLLERDEVICEREMOVED)
        {
            for (size_t i = 0; i < m_Pads.size(); ++i)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_Pads[i])) == event.cdevice.which)
                {
                    SDL_GameControllerClose(m_Pads[i]);
                    m_Pads.erase(m_Pads.begin() + ptrdiff_t(i));
                    break;
                }
        }
    }

    void ReportPads()
    {
        static constexpr SDL_GameControllerAxis kAxes[kPadAxisCount] = {
            SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
            SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
        static constexpr SDL_GameControllerButton kButtons[kPadButtonCount] = {
            SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
            SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
            SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
            SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
        std::vector<WindowGamePad> pads;
        pads.reserve(m_Pads.size());
        for (SDL_GameController* pad : m_Pads)
        {
            WindowGamePad report;
            report.id = int32_t(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)));
            const char* name = SDL_GameControllerName(pad);
            report.name = name != nullptr ? name : "";
            for (int axis = 0; axis < kPadAxisCount; ++axis)
            {
                // Values run -32768..32767; the ends are taken as -1 and 1.
                const float value = float(SDL_GameControllerGetAxis(pad, kAxes[axis])) / 32767.0f;
                report.axes[axis] = value < -1.0f ? -1.0f : value;
            }
            for (int button = 0; button < kPadButtonCount; ++button)
                report.buttons[button] = SDL_GameControllerGetButton(pad, kButtons[button]) != 0;
            pads.push_back(std::move(report));
        }
        SetWindowGamePads(std::move(pads));
    }

    static void PassKeyEvent(const SDL_Event& event)
    {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
        {
            // A held key's repeats come as further downs: the engine's key state takes them as no change.
            const WindowKeyHandler handler = GetWindowKeyHandler();
            const char* name = WindowKeyName(int32_t(event.key.keysym.sym));
            if (handler != nullptr && name != nullptr)
                handler(name, event.type == SDL_KEYDOWN);
        }
        else if (event.type == SDL_TEXTINPUT)
        {
            if (const WindowTextHandler handler = GetWindowTextHandler())
                handler(event.text.text);
        }
    }

    void PassPointerEvent(const SDL_Event& event)
    {
        const WindowPointerHandler handler = GetWindowPointerHandler();
        int width = 0, height = 0;
        SDL_GetWindowSize(m_Window, &width, &height);
        if (handler == nullptr || width <= 0 || height <= 0)
            return;
        WindowPointerEvent pointer;
        switch (event.type)
        {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
                return;
            pointer.phase = event.type == SDL_MOUSEBUTTONDOWN ? 0 : 3;
            pointer.x = float(event.button.x) / float(width);
            pointer.y = float(event.button.y) / float(height);
            break;
        case SDL_MOUSEMOTION:
            if ((event.motion.state & SDL_BUTTON_LMASK) == 0 || event.motion.which == SDL_TOUCH_MOUSEID)
                return;
            pointer.phase = 1;
            pointer.x = float(event.motion.x) / float(width);
            pointer.y = float(event.motion.y) / float(height);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            // Finger ids are the device's own; a small number keeps them apart from the mouse's 0.
            pointer.finger = 1 + int32_t(uint64_t(event.tfinger.fingerId) % 1000u);
            pointer.phase = event.type == SDL_FINGERDOWN ? 0 : event.type == SDL_FINGERUP ? 3 : 1;
            pointer.x = event.tfinger.x;
            pointer.y = event.tfinger.y;
            break;
        default:
            return;
        }
        handler(pointer);
    }

    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Texture = nullptr;
    std::vector<SDL_GameController*> m_Pads;
    int m_Width = 0;
    int m_Height = 0;
    bool m_CloseRequested = false;
};
} // namespace

std::unique_ptr<FrameSink> CreateWindowFrameSink()
{
    // Only a real desktop display: the offscreen and dummy drivers would "succeed" without showing anything.
    if (SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr)
    {
        std::fprintf(stderr, "window frame sink: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return nullptr;
    }
    auto sink = std::make_unique<WindowFrameSink>();
    if (!sink->Open())
        return nullptr;
    return sink;
}
