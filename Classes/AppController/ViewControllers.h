// View controllers: the root controller of the main window is either the autorotating one, which supports
// the orientations the engine enables, or one locked to a single orientation. The application controller
// keeps one of each, made on first use, and moves the one rendering view between them. Orientations are the
// interface-orientation numbers (1..4, mask bit 1 << orientation). Main thread.
#pragma once

class QuarnView;

class QuarnViewController
{
public:
    /// 0: the autorotating controller; 1..4: locked to that orientation.
    explicit QuarnViewController(int lockedOrientation) : m_Locked(lockedOrientation) {}

    bool IsAutorotating() const { return m_Locked == 0; }
    int GetLockedOrientation() const { return m_Locked; }
    /// The locked orientation's bit; for the autorotating one the bits of every orientation the engine
    /// enables.
    int SupportedInterfaceOrientations() const;
    bool Supports(int orientation) const { return (SupportedInterfaceOrientations() & (1 << orientation)) != 0; }

    QuarnView* view = nullptr;

private:
    int m_Locked;
};
