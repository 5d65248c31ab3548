// A scope of the platform's autorelease pool. Nothing here is released late, so a scope only keeps count of
// how deep the pools nest; program entry opens the outermost one.
#pragma once

class QuarnAutoreleasePool
{
public:
    QuarnAutoreleasePool();
    ~QuarnAutoreleasePool();
    QuarnAutoreleasePool(const QuarnAutoreleasePool&) = delete;
    QuarnAutoreleasePool& operator=(const QuarnAutoreleasePool&) = delete;
};

/// Pools open on this thread.
int QuarnAutoreleasePoolDepth();
