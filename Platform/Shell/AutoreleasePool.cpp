/*
 * Counts nested pool scopes separately for each thread, through construction and destruction
 * alone.
 */
#include "Platform/Shell/AutoreleasePool.h"

namespace
{
thread_local int t_Depth = 0;
} // namespace

QuarnAutoreleasePool::QuarnAutoreleasePool()
{
    ++t_Depth;
}

QuarnAutoreleasePool::~QuarnAutoreleasePool()
{
    --t_Depth;
}

int QuarnAutoreleasePoolDepth()
{
    return t_Depth;
}
