/*
 * Supplies native bodies for the managed test classes, and the records by which tests observe the
 * runtime: finalized ids, log messages, registration messages and call counters. A global
 * environment registers the internal calls, declares the image on a separate thread, starts the
 * runtime and only then fills the class table, so Classes() is of use only after that set-up. Many
 * bodies return simple numbers or words from which a test can tell which override ran or how
 * arguments arrived. Finalizer and captured log records are guarded by mutexes, while the counters
 * are atomics.
 */
#include "Platform/Tollan/Tests/TollanTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/InternalCalls.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Runtime.h"

namespace tollan_test
{
using namespace tollan;

namespace
{
TestClasses gClasses{};
// Held by pointer and not freed here, so static destruction at exit does not take it from a
// finalizer that is still running.
FinalizerLog* gFinalized = new FinalizerLog;

// Guards both the captured messages and the capture depth.
std::mutex gLogMutex;
std::vector<std::string> gLogMessages;
int gCaptureDepth = 0;

// Runs on whichever thread logs. The text is copied into a string, so the pointer need not outlive
// the call.
void CaptureHandler(LogLevel, const char* message)
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLogMessages.emplace_back(message);
}

void FillTestClasses()
{
    const TollanTestsClasses& g = GetTollanTestsClasses();
    TestClasses& c = gClasses;
    c.image = g.image;
    c.markerAttribute = g.MarkerAttribute;
    c.specialMarkerAttribute = g.SpecialMarkerAttribute;
    c.measurable = g.IMeasurable;
    c.shape = g.Shape;
    c.square = g.Square;
    c.cube = g.Cube;
    c.point = g.Point;
    c.pair = g.Pair;
    c.color = g.Color;
    c.status = g.Status;
    c.node = g.Node;
    c.resource = g.Resource;
    c.counter = g.Counter;
    c.badCtor = g.BadCtor;
    c.calculator = g.Calculator;
    c.thrower = g.Thrower;
    c.boxDefinition = g.Box;
    c.boxOfInt = g.Box_int;
    c.outer = g.Outer;
    c.inner = g.Outer_Inner;
    c.unrelated = g.Unrelated;
    // Describe and Area are looked up separately on base and derived classes, so a test can start
    // from either entry.
    c.shapeArea = FindMethod(c.shape, "Area");
    c.shapeDescribe = FindMethod(c.shape, "Describe");
    c.shapeGetSides = FindMethod(c.shape, "GetSides");
    c.squareArea = FindMethod(c.square, "Area");
    c.squareDescribe = FindMethod(c.square, "Describe");
    c.squareMeasure = FindMethod(c.square, "Measure");
    c.cubeDescribe = FindMethod(c.cube, "Describe");
    c.measurableMeasure = FindMethod(c.measurable, "Measure");
}

// The internal calls behind Tests.NativeCalls.Twice and Tests.Probe.Scaled.
int32_t TwiceCall(int32_t value)
{
    return value * 2;
}

int32_t ScaledCall(Probe* probe, int32_t factor)
{
    return probe->value * factor;
}

int32_t DescribeCall(uint8_t flag, Point* point, Array* points, Object* inner, String* text)
{
    // Each argument gets its own decimal place, so a misplaced one shows in the result. A set
    // flag, x = 3, an array of 2 and two non-null references give 1000 + 300 + 20 + 3 = 1323. The
    // digits stay apart while x and the length are within 0 to 9.
    return (flag != 0 ? 1000 : 0) + static_cast<int32_t>(point->x) * 100 + static_cast<int32_t>(GetArrayLength(points)) * 10 +
           (inner != nullptr ? 1 : 0) + (text != nullptr ? 2 : 0);
}

uint8_t NegateCall(uint8_t value)
{
    // The boolean travels as a byte: any nonzero input counts as true, and the result is exactly 0
    // or 1.
    return value != 0 ? 0 : 1;
}

// The point getter writes nothing: the managed getter must hand back its zeroed local.
void GetPointCall(Probe*, Point*) {}

void SetPointCall(Probe* probe, Point* point)
{
    // The sum is truncated after the addition: (1.5, 2.25) stores 3.
    probe->value = static_cast<int32_t>(point->x + point->y);
}

void OffsetCall(Probe* probe, Point* point, float by, Point* result)
{
    // The struct result is written through the last pointer. Only x takes in the probe's value:
    // value 10, point (1, 2) and by 0.5 give (11.5, 2.5).
    result->x = point->x + by + static_cast<float>(probe->value);
    result->y = point->y + by;
    point->x = -1.0f; // the managed caller's own copy must stay as it was
}

// Needs no mutex: its handler is installed only while the registration thread runs, and SetUp
// waits in join meanwhile.
std::vector<std::string>* gRegistrationLog = new std::vector<std::string>;

void RecordRegistration(LogLevel level, const char* message)
{
    // Levels other than error and warning share the detail tag.
    const char* tag = level == LogLevel::kError ? "error: " : level == LogLevel::kWarning ? "warning: " : "detail: ";
    gRegistrationLog->emplace_back(std::string(tag) + message);
}

class RuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* argv[] = {"TollanTests", "-flag"};
        SetCommandLineArguments(2, argv);
        SetUnhandledExceptionPolicy(0);
        // The image is declared on a thread of its own before the runtime starts: metadata may be registered
        // anywhere, while the collector starts with the runtime on the main thread.
        RegisterInternalCall("Tests.NativeCalls::Twice", reinterpret_cast<InternalCallFunction>(&TwiceCall));
        // The casts erase the signatures, so the compiler cannot check that a function's
        // parameters match the managed declaration; keep the two in step by hand.
        RegisterInternalCall("Tests.Probe::Scaled", reinterpret_cast<InternalCallFunction>(&ScaledCall));
        RegisterInternalCall("Tests.NativeCalls::Describe", reinterpret_cast<InternalCallFunction>(&DescribeCall));
        RegisterInternalCall("Tests.NativeCalls::Negate(System.Boolean)", reinterpret_cast<InternalCallFunction>(&NegateCall));
        RegisterInternalCall("Tests.Probe::INTERNAL_get_point", reinterpret_cast<InternalCallFunction>(&GetPointCall));
        RegisterInternalCall("Tests.Probe::INTERNAL_set_point", reinterpret_cast<InternalCallFunction>(&SetPointCall));
        RegisterInternalCall("Tests.Probe::INTERNAL_CALL_Offset", reinterpret_cast<InternalCallFunction>(&OffsetCall));
        SetLogHandler(&RecordRegistration);
        std::thread registration([] { GetTollanTestsClasses(); });
        registration.join();
        // Removed before the runtime starts, so start-up messages stay out of the registration
        // log.
        SetLogHandler(nullptr);
        // A failed assertion returns from SetUp here, leaving the class table zeroed.
        ASSERT_NE(InitRuntime("Tollan Test Domain"), nullptr);
        FillTestClasses();
    }
};

// The variable exists to make the call during static initialisation, before the tests run.
// GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);
} // namespace

// Tests.Shape, Tests.Square and Tests.Cube.
tollan::String* Shape::Describe()
{
    return NewString("shape");
}

int32_t Shape::GetSides()
{
    return sides;
}

double Square::Area()
{
    // The cast comes first, so the product is computed in double.
    return static_cast<double>(side) * side;
}

tollan::String* Square::DescribeSquare()
{
    return NewString("square");
}

float Square::Measure()
{
    return side * 4.0f;
}

tollan::String* Cube::DescribeCube()
{
    return NewString("cube");
}

// Tests.Point, a value type.
float Point::LengthSquared()
{
    return x * x + y * y;
}

void Point::Translate(float dx)
{
    x += dx;
}

void Resource::Finalize()
{
    {
        // Both vectors grow under one lock, so the same index in each describes the same finalizer
        // run. The block ends before the raise below, which therefore happens without the mutex.
        std::lock_guard<std::mutex> lock(gFinalized->mutex);
        gFinalized->ids.push_back(id);
        gFinalized->threads.push_back(std::this_thread::get_id());
    }
    // An id of -1 asks for a failing finalizer; its run has already been recorded by then.
    if (id == -1)
        RaiseException(CreateCoreException("InvalidOperationException", "finalizer failed"));
}

void Counter::Construct()
{
    // A nonzero start tells a constructed counter from zeroed memory: Accumulate(5) then returns
    // 47.
    count = 42;
}

int32_t Counter::Accumulate(int32_t amount)
{
    return count += amount;
}

void BadCtor::Construct()
{
    RaiseException(CreateCoreException("InvalidOperationException", "bad constructor"));
}

// Static methods of Tests.Calculator.
int32_t Calculator::Add(int32_t a, int32_t b)
{
    return a + b;
}

Point Calculator::Scale(Point p, float factor)
{
    return ScalePoint(p, factor);
}

String* Calculator::Concat(String* a, String* b)
{
    return NewString((StringToUTF8(a) + StringToUTF8(b)).c_str());
}

bool Calculator::TryParse(String* text, int32_t* value)
{
    std::string utf8 = StringToUTF8(text);
    // Only plain digits pass: "12" gives 12, while an empty text, "-5" and " 7" return false and
    // leave the output unwritten.
    if (utf8.empty() || utf8.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::stoi(utf8);
    return true;
}

// The result goes back only through the reference parameter; what the caller's variable held
// before is not read.
void Calculator::MakeName(String** name)
{
    *name = NewString("made");
}

int64_t Calculator::Sum(ArrayRef<int32_t> values)
{
    // The 64-bit total can pass the element range: 2147483647 and 1 add up to 2147483648. An empty
    // array gives 0.
    int64_t total = 0;
    for (int64_t i = 0; i < GetArrayLength(values.Get()); ++i)
        total += *static_cast<int32_t*>(GetArrayElementAddress(values.Get(), i));
    return total;
}

Color Calculator::Invert(Color color)
{
    // Red alone becomes Green; every other value becomes Red.
    return color == Color::Red ? Color::Green : Color::Red;
}

double Calculator::Mix(double d, float f, int64_t l, bool b, char16_t c, uint8_t u)
{
    // Every parameter adds to the sum, so a lost or swapped one shows. With 1.5, 0.25, 10, true,
    // 'A' (65) and 2 the result is 1078.75.
    return d + f + static_cast<double>(l) + (b ? 1000.0 : 0.0) + c + u;
}

// Static methods of Tests.Thrower.
void Thrower::Throw(String* message)
{
    RaiseException(CreateCoreException("ArgumentException", StringToUTF8(message).c_str()));
}

void Thrower::ThrowNative()
{
    // A plain C++ exception rather than a managed one, to show what the runtime does with a
    // foreign throw.
    throw std::runtime_error("boom");
}

int32_t Thrower::Divide(int32_t a, int32_t b)
{
    // Checked first because integer division by zero is undefined in C++. The raise must not
    // return, or the division would still run.
    if (b == 0)
        RaiseException(CreateCoreException("DivideByZeroException", "Attempted to divide by zero."));
    return a / b;
}

/// Calls Throw through the runtime without an exception slot, so the exception passes through this frame.
void Thrower::CallThrow()
{
    String* message = NewString("from inside");
    void* arguments[] = {message};
    Invoke(FindMethod(gClasses.thrower, "Throw"), nullptr, arguments, nullptr);
}

/// Calls Throw with a slot of its own and hands back the caught exception's message.
String* Thrower::CallThrowCaught()
{
    String* message = NewString("caught inside");
    void* arguments[] = {message};
    Object* exception = nullptr;
    Invoke(FindMethod(gClasses.thrower, "Throw"), nullptr, arguments, &exception);
    return GetExceptionMessage(exception);
}

int32_t Thrower::Depth()
{
    return GetCallDepth();
}

String* Thrower::Stack()
{
    return NewString(FormatCallStack().c_str());
}

/// Calls Stack through the runtime, one level deeper.
String* Thrower::NestedStack()
{
    Object* exception = nullptr;
    // Stack is static and takes no parameters, so both the target and the argument array are null.
    return static_cast<String*>(Invoke(FindMethod(gClasses.thrower, "Stack"), nullptr, nullptr, &exception));
}

Point ScalePoint(Point p, float factor)
{
    return Point{p.x * factor, p.y * factor};
}

// Tests.Animal, Dog and Puppy: three levels of one virtual method.
int32_t Animal::Speak(int32_t times)
{
    // Each level scales by its own factor, so the result tells which override ran: for 3, Animal
    // gives 3, Dog 30 and Puppy 300.
    return times;
}

String* Animal::Name()
{
    return NewString("animal");
}

int32_t Dog::Bark(int32_t times)
{
    return times * 10;
}

int32_t Puppy::Yip(int32_t times)
{
    if (times < 0)
        RaiseException(CreateCoreException("ArgumentException", "a puppy cannot yip a negative number of times"));
    return times * 100;
}

String* Puppy::PuppyName()
{
    return NewString("puppy");
}

// Tests.Greeter and LoudGreeter, implementations of Tests.IGreeter.
String* Greeter::Greet(String* name)
{
    ++greetings;
    return NewString(("hello " + StringToUTF8(name)).c_str());
}

int32_t Greeter::Count()
{
    return greetings;
}

String* LoudGreeter::GreetLoudly(String* name)
{
    // Rejected before the count goes up, so a refused call leaves greetings unchanged.
    if (name == nullptr)
        RaiseException(CreateCoreException("ArgumentNullException", "a name is needed"));
    ++greetings;
    return NewString(("HELLO " + StringToUTF8(name)).c_str());
}

// Tests.Transforms and Multiplier, targets of the Tests.Transform delegate.
std::atomic<int32_t> gTransformCalls{0};

int32_t Transforms::Increment(int32_t value)
{
    ++gTransformCalls;
    return value + 1;
}

int32_t Transforms::Fail(int32_t)
{
    // Counted before the raise, so TransformCalls() includes the calls that fail. No return
    // follows, as the raise does not come back.
    ++gTransformCalls;
    RaiseException(CreateCoreException("InvalidOperationException", "transform failed"));
}

int32_t Multiplier::Apply(int32_t value)
{
    ++gTransformCalls;
    return value * factor;
}

// Tests.Configured and BrokenStatics: static constructors.
std::atomic<int32_t> gConfiguredRuns{0};
// Starts as the default id, which equals no running thread, until the static constructor has run.
std::atomic<std::thread::id> gConfiguredThread{};
// Kernel thread ids; 0 marks a slot nobody has recorded.
std::atomic<pid_t> gConfiguredTouchers[2] = {};

/// The scheduler state letter of a thread of this process ('R' running, 'S' sleeping, ...), 0 once it is gone.
char ThreadState(pid_t thread)
{
    // For a thread that is gone the file cannot be opened, the text stays empty and the result is
    // 0.
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')'); // the name may hold spaces and parentheses
    // The state follows the last ')' and a space: in "41 (a) b) S 1" that parenthesis is at index
    // 8, so index 10 holds 'S'.
    return end != std::string::npos && end + 2 < text.size() ? text[end + 2] : 0;
}

void Configured::StaticConstructor()
{
    // Runs on until the other toucher blocks in the kernel (waiting for this run, or ended), so that it
    // has to wait however the two threads are scheduled.
    const pid_t self = gettid();
    // One deadline covers both touchers, so the waiting as a whole is bounded.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (const std::atomic<pid_t>& toucher : gConfiguredTouchers)
    {
        const pid_t other = toucher.load();
        // The running thread must skip itself: it would never see itself asleep and would spin
        // until the deadline.
        if (other == 0 || other == self)
            continue;
        for (char state = ThreadState(other); state != 'S' && state != 0; state = ThreadState(other))
        {
            // Leaves only the inner loop; the statics are still set afterwards, so a missed sleep
            // delays the test instead of hanging it.
            if (std::chrono::steady_clock::now() > deadline)
                break;
            std::this_thread::yield();
        }
    }
    gConfiguredThread.store(std::this_thread::get_id());
    // Stored only after the wait, so a thread let through too early would not yet find 7 in ready.
    // The run number is 1 unless the constructor runs again.
    Statics()->runs = ++gConfiguredRuns;
    Statics()->ready = 7;
}

int32_t Configured::Read()
{
    return Statics()->ready;
}

void BrokenStatics::StaticConstructor()
{
    RaiseException(CreateCoreException("InvalidOperationException", "statics broken"));
}

int32_t BrokenStatics::Read()
{
    return Statics()->value;
}

const TestClasses& Classes()
{
    return gClasses;
}

const std::vector<std::string>& RegistrationLog()
{
    return *gRegistrationLog;
}

int32_t TransformCalls()
{
    return gTransformCalls.load();
}

int32_t ConfiguredRuns()
{
    return gConfiguredRuns.load();
}

std::thread::id ConfiguredThread()
{
    return gConfiguredThread.load();
}

// Call it on the touching thread itself, since gettid names the caller, and before Configured is
// touched: the static constructor skips a slot that is still 0. The index is 0 or 1.
void RecordConfiguredToucher(int index)
{
    gConfiguredTouchers[index].store(gettid());
}

// Returns the live log without locking; a caller that reads it while finalizers may run has to
// hold its mutex.
FinalizerLog& Finalized()
{
    return *gFinalized;
}

bool WasFinalized(int32_t id)
{
    // Held for the whole scan, because a finalizer appending meanwhile could reallocate the
    // vector.
    std::lock_guard<std::mutex> lock(gFinalized->mutex);
    for (int32_t found : gFinalized->ids)
        if (found == id)
            return true;
    return false;
}

size_t FinalizedCount()
{
    std::lock_guard<std::mutex> lock(gFinalized->mutex);
    // Counts finalizer runs, not distinct ids: two objects sharing an id count twice.
    return gFinalized->ids.size();
}

LogCapture::LogCapture()
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    // Only the outermost capture clears, so a nested one also sees what was logged before it
    // began.
    if (gCaptureDepth++ == 0)
        gLogMessages.clear();
    SetLogHandler(&CaptureHandler);
}

LogCapture::~LogCapture()
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    // With two captures nested, the inner one takes the depth from 2 to 1 and keeps the handler;
    // the outer one reaches 0 and removes it.
    if (--gCaptureDepth == 0)
        SetLogHandler(nullptr);
}

std::vector<std::string> LogCapture::Messages() const
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    // Copied under the lock, so the caller can walk the result while other threads go on logging.
    return gLogMessages;
}

bool LogCapture::Contains(const std::string& text) const
{
    for (const std::string& message : Messages())
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

__attribute__((noinline)) void ClobberStack()
{
    // Overwrites 64 KiB of stack below the caller, where finished calls may have left pointers
    // that would keep dropped objects alive. The array is volatile so the writes are not optimised
    // away, and noinline gives it a frame of its own.
    volatile char buffer[64 * 1024];
    for (size_t i = 0; i < sizeof(buffer); ++i)
        buffer[i] = 0;
}

std::string ClassNameOf(const Object* object)
{
    Class* klass = GetObjectClass(object);
    // The dot is added even when the namespace is empty, which gives ".Name".
    return std::string(GetClassNamespace(klass)) + "." + GetClassName(klass);
}

std::u16string Units(const String* string)
{
    // Built from the stored length, so zero units inside the string are kept.
    return std::u16string(GetStringChars(string), static_cast<size_t>(GetStringLength(string)));
}
} // namespace tollan_test
