// The live-object search: a walk over what managed objects reference (fields of reference type, array
// elements, statics), reporting the objects of one class found along the way.
#pragma once

#include <cstdint>

namespace tollan
{
class Class;
struct LivenessState;
struct Object;

/// Receives a batch of found objects.
using LivenessReportCallback = void (*)(Object** objects, int32_t count, void* userData);
/// Called when the heap is frozen for the walk and when it is released.
using LivenessWorldCallback = void (*)();

/// Starts a search. Objects of `filterClass` or a class derived from it (every object for null) are
/// reported in batches of at most `capacity` (at least 1). The collector is paused until LivenessEnd, so
/// nothing walked is freed meanwhile; `worldStopped` is called after the pause begins, `worldStarted` after
/// it ends (either may be null). Each object is walked and reported at most once per search.
LivenessState* LivenessBegin(Class* filterClass, int32_t capacity, LivenessReportCallback report, void* userData,
                             LivenessWorldCallback worldStopped, LivenessWorldCallback worldStarted);
/// Walks everything reachable from the object (the object included); every object found is reported before
/// the call returns. Null root or state does nothing.
void LivenessFromRoot(Object* root, LivenessState* state);
/// Walks everything reachable from the static fields of every registered class, reporting as above.
void LivenessFromStatics(LivenessState* state);
/// Ends the search and frees the state; null does nothing.
void LivenessEnd(LivenessState* state);
} // namespace tollan
