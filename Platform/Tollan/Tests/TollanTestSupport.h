// Shared test fixture of the runtime tests: the runtime started once per process, the test image
// "TollanTests.dll" (declared in TollanTestClasses.decl) with a small class hierarchy, and helpers that
// capture the runtime's log.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Log.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Tests/TollanTestClasses.h"

namespace tollan
{
class Class;
class Image;
class Method;
} // namespace tollan

namespace tollan_test
{
/// The function behind Tests.Calculator.Scale: its Point parameter names no managed class by itself.
Point ScalePoint(Point p, float factor);

struct TestClasses
{
    tollan::Image* image;
    tollan::Class* markerAttribute;
    tollan::Class* specialMarkerAttribute;
    tollan::Class* measurable;
    tollan::Class* shape;
    tollan::Class* square;
    tollan::Class* cube;
    tollan::Class* point;
    tollan::Class* pair;
    tollan::Class* color;
    tollan::Class* status;
    tollan::Class* node;
    tollan::Class* resource;
    tollan::Class* counter;
    tollan::Class* badCtor;
    tollan::Class* calculator;
    tollan::Class* thrower;
    tollan::Class* boxDefinition;
    tollan::Class* boxOfInt;
    tollan::Class* outer;
    tollan::Class* inner;
    tollan::Class* unrelated;

    tollan::Method* shapeArea;
    tollan::Method* shapeDescribe;
    tollan::Method* shapeGetSides;
    tollan::Method* squareArea;
    tollan::Method* squareDescribe;
    tollan::Method* squareMeasure;
    tollan::Method* cubeDescribe;
    tollan::Method* measurableMeasure;
};

/// The runtime's test classes (registered when the test program starts) under the tests' names.
const TestClasses& Classes();

/// What the runtime logged while the test image was registered and sealed, each message after its level
/// ("error: ", "warning: " or "detail: ").
const std::vector<std::string>& RegistrationLog();
/// Calls of the Tests.Transform targets so far.
int32_t TransformCalls();
/// Runs of Tests.Configured's static constructor, and the thread of the last.
int32_t ConfiguredRuns();
std::thread::id ConfiguredThread();
/// Records the calling thread as toucher `index` (0 or 1) of Tests.Configured: its static constructor then
/// holds until the other toucher blocks (ten seconds at most), so that one has to wait for it.
void RecordConfiguredToucher(int index);

/// Finalizers run so far: the ids and the threads they ran on.
struct FinalizerLog
{
    std::mutex mutex;
    std::vector<int32_t> ids;
    std::vector<std::thread::id> threads;
};
FinalizerLog& Finalized();
bool WasFinalized(int32_t id);
size_t FinalizedCount();

/// Collects the runtime's log messages while it exists.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> Messages() const;
    /// True when a message contains the text.
    bool Contains(const std::string& text) const;
};

/// Overwrites a good stretch of the stack below the caller, so that no stale reference lingers there.
void ClobberStack();

/// The name of an object's class as "Namespace.Name".
std::string ClassNameOf(const tollan::Object* object);

/// UTF-16 units of a string.
std::u16string Units(const tollan::String* string);
} // namespace tollan_test
