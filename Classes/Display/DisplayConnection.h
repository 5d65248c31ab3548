// DisplayConnection: one screen's window, view and rendering surface record. The record is made when
// rendering starts, (re)created from a RenderingSurfaceParams request and torn down with the connection.
// Main thread.
#pragma once

#include <atomic>

#include "Classes/Display/DisplaySurface.h"

class Screen;
class QuarnRenderingView;
class ShellWindow;

struct SizeF
{
    double width = 0.0;
    double height = 0.0;
};

class DisplayConnection
{
public:
    /// Sets the screen to its preferred mode without overscan compensation; the screen size is its mode's.
    explicit DisplayConnection(Screen* screen);
    /// Destroys the record's buffers (system, target, depth, engine surfaces), its context, the record, and
    /// the view and window the connection made.
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    /// Takes the window and view (not owned); the screen size becomes the layer bounds (rounded) × the
    /// view's content scale.
    void CreateWithWindow(ShellWindow* window, QuarnRenderingView* view);
    /// For a screen other than the main one: a window and rendering view of the screen's bounds (owned),
    /// shown at once when asked. The main screen's connection reports an assertion failure.
    void CreateView(bool forRendering, bool showRightAway = true);
    void ShouldShowWindow(bool show);

    /// Makes the record for the selected API when there is none.
    void InitRendering();
    /// Recreates what the request changes (see the display manager's rules); sRGB alone changes nothing.
    void RecreateSurface(const RenderingSurfaceParams& params);
    /// Prepare-present and present of the record's API, then a pending resolution request.
    void Present();
    /// Applied at the next Present.
    void RequestRenderingResolution(SizeF size);

    Screen* GetScreen() const { return m_Screen; }
    ShellWindow* GetWindow() const { return m_Window; }
    QuarnRenderingView* GetView() const { return m_View; }
    SizeF GetScreenSize() const { return m_ScreenSize; }
    SizeF GetRequestedRenderingSize() const { return m_RequestedRenderingSize; }
    bool NeedsRecreateSurface() const { return m_NeedRecreateSurface; }
    QuarnDisplaySurfaceBase* GetSurface() const { return m_Surface.load(std::memory_order_acquire); }
    /// The record as GLES (fatal for a Metal record) or Metal (fatal for a GLES one); null without a record.
    QuarnDisplaySurfaceGLES* GetSurfaceGLES() const;
    QuarnDisplaySurfaceMTL* GetSurfaceMTL() const;

    /// Destroys the record and its buffers; InitRendering makes a new one.
    void DestroyRenderingSurface() { DestroySurface(); }

private:
    void DestroySurface();

    bool m_NeedRecreateSurface = false;
    SizeF m_RequestedRenderingSize{-1.0, -1.0};
    Screen* m_Screen;
    ShellWindow* m_Window = nullptr;
    QuarnRenderingView* m_View = nullptr;
    SizeF m_ScreenSize;
    std::atomic<QuarnDisplaySurfaceBase*> m_Surface{nullptr};
    bool m_OwnsViews = false;
};

/// The scale of a screen in single precision: its native scale, 1 when that is not a number.
float ScreenScaleOf(const Screen& screen);
