// The base library's text builder, stack traces, dates, random generator, exception chain and the
// domain's unhandled-exception event, through their C++ faces and as managed methods called through Invoke.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Library/AppDomain.h"
#include "Platform/Tollan/Library/DateTime.h"
#include "Platform/Tollan/Library/Diagnostics.h"
#include "Platform/Tollan/Library/Random.h"
#include "Platform/Tollan/Library/StringBuilder.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Runtime.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"
#include "Platform/Tollan/Type.h"

namespace
{
using namespace tollan;
using tollan_test::ClassNameOf;

/// The class name of what the call raised, "" when it raised nothing.
template <class F>
std::string RaisedBy(F call)
{
    // Only managed exceptions become a name. A C++ exception of another type passes through and
    // fails the running test instead of being reported as "".
    try
    {
        call();
    }
    catch (const ManagedException& error)
    {
        return ClassNameOf(error.GetObject());
    }
    return "";
}

TEST(TollanBaseLibrary, StringBuilderAppendsPastItsCapacityAndRefusesNegativeSizes)
{
    // Two characters of room make the appends below grow the buffer: "abc-42" already needs six.
    StringBuilder* builder = StringBuilder::New(2);
    EXPECT_EQ(builder->GetCapacity(), 2);
    // The calls chain because each append returns the builder. A null string and an empty one both
    // add nothing and raise nothing.
    builder->Append(NewString("ab"))->AppendChar(u'c')->AppendInt(-42)->Append(nullptr)->Append(NewString(""));
    EXPECT_EQ(StringToUTF8(builder->ToString()), "abc-42");
    // Only the lower bound is checked, so the growth step can change without breaking the test.
    EXPECT_GE(builder->GetCapacity(), builder->GetLength());
    std::string expected = "abc-42";
    // The numbers 0 to 999 add 10 + 180 + 2700 = 2890 digits, enough to force growth many times
    // over while the earlier text has to survive each move.
    for (int i = 0; i < 1000; ++i)
    {
        builder->AppendInt(i);
        expected += std::to_string(i);
    }
    EXPECT_EQ(StringToUTF8(builder->ToString()), expected);
    // Shortening keeps the front of the text and drops the rest.
    builder->SetLength(2);
    EXPECT_EQ(StringToUTF8(builder->ToString()), "ab");
    // Zero is accepted as a request for the default capacity of 16, while a negative size raises.
    EXPECT_EQ(StringBuilder::New(0)->GetCapacity(), 16);

    EXPECT_EQ(RaisedBy([] { StringBuilder::New(-1); }), "System.ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedBy([&] { builder->SetLength(-1); }), "System.ArgumentOutOfRangeException");

    // The same through the managed members.
    Class* klass = GetCoreClasses().stringBuilder;
    Object* made = NewObject(klass);
    int32_t capacity = 4;
    // Invoke takes a value argument by address, so this array keeps pointing at `capacity`.
    // Setting it to -3 further down changes what the second constructor call receives without
    // building a new array.
    void* ctorArgs[] = {&capacity};
    Object* exception = nullptr;
    Invoke(FindMethod(klass, ".ctor", 1), made, ctorArgs, &exception);
    ASSERT_EQ(exception, nullptr);
    // A reference argument is the object pointer itself, not the address of a variable that holds
    // it.
    void* textArgs[] = {NewString("x")};
    // Append returns its own builder, so the managed call must give back the very object it was
    // invoked on.
    EXPECT_EQ(Invoke(FindMethod(klass, "Append", 1), made, textArgs, &exception), made);
    EXPECT_EQ(StringToUTF8(static_cast<String*>(Invoke(FindMethod(klass, "ToString"), made, nullptr, &exception))), "x");
    capacity = -3;
    Invoke(FindMethod(klass, ".ctor", 1), NewObject(klass), ctorArgs, &exception);
    EXPECT_EQ(ClassNameOf(exception), "System.ArgumentOutOfRangeException");
}

/// Tests.Frames.Outer calls Inner through Invoke; Inner records a stack trace.
struct FrameProbe
{
    // The probe methods take no parameters and return nothing, so these statics carry the data:
    // `skip` is set before the call and `trace` is read after it.
    static inline StackTraceObject* trace = nullptr;
    static inline int32_t skip = 0;
    static inline Method* inner = nullptr;
    static void Inner() { trace = StackTraceObject::New(skip, true); }
    static void Outer()
    {
        Object* exception = nullptr;
        // An exception from Inner lands in the local slot and is dropped here, so the test learns
        // of a failure through `trace` alone.
        Invoke(inner, nullptr, nullptr, &exception);
    }
};

struct ProbeClasses
{
    Class* frames;
    Method* outer;
    Class* handler;
    Method* onUnhandled;
    Method* throwingHandler;
};

struct HandlerLog
{
    // Shared by all steps of the handler test, which clears it before each one so that an entry
    // can't be counted twice.
    static inline std::vector<std::string> seen;
    static void OnUnhandled(Object* sender, UnhandledExceptionEventArgsObject* args)
    {
        // One line for each event: sender class, exception class, message, then how the process
        // goes on, such as "System.AppDomain System.FormatException direct terminating". The
        // finalizer suffix is taken while the handler runs, because the state has changed by the
        // time the test reads the log.
        seen.push_back(ClassNameOf(sender) + " " + ClassNameOf(args->GetExceptionObject()) + " " +
                       StringToUTF8(GetExceptionMessage(args->GetExceptionObject())) +
                       (args->GetIsTerminating() ? " terminating" : " going on") +
                       (IsRunningFinalizer() ? " in a finalizer" : ""));
    }
    static void Throwing(Object*, UnhandledExceptionEventArgsObject*)
    {
        RaiseException(CreateCoreException("InvalidOperationException", "the handler failed"));
    }
};

const ProbeClasses& Probes()
{
    // Built on first use and kept for the whole process, so the image is registered and sealed
    // once however many tests ask for it.
    static const ProbeClasses probes = [] {
        ProbeClasses p{};
        const CoreClasses& core = GetCoreClasses();
        Image* image = RegisterImage("TollanBaseLibraryTests.dll");
        p.frames = ClassBuilder(image, "Tests", "Frames");
        // Outer calls through this static, so it works only after Probes() has run. The trace test
        // meets this by fetching `outer` from Probes().
        FrameProbe::inner = MethodBuilder(p.frames, "Inner").Invoker(&FrameProbe::Inner).Get();
        p.outer = MethodBuilder(p.frames, "Outer").Invoker(&FrameProbe::Outer).Get();
        p.handler = ClassBuilder(image, "", "Handlers");
        // The parameters have to match the event handler delegate's signature, since NewDelegate
        // refuses a method whose signature differs.
        p.onUnhandled = MethodBuilder(p.handler, "OnUnhandled")
                            .Invoker(&HandlerLog::OnUnhandled)
                            .Params({core.object, core.unhandledExceptionEventArgs})
                            .Get();
        p.throwingHandler = MethodBuilder(p.handler, "Throwing")
                                .Invoker(&HandlerLog::Throwing)
                                .Params({core.object, core.unhandledExceptionEventArgs})
                                .Get();
        // Sealing comes last, after the classes and their methods have been declared.
        SealImage(image);
        return p;
    }();
    return probes;
}

std::vector<std::string> FrameNames(StackTraceObject* trace)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < trace->GetFrameCount(); ++i)
    {
        MethodBaseObject* method = trace->GetFrame(i)->GetMethod();
        Object* type = method->GetDeclaringType();
        names.push_back(StringToUTF8(method->GetName()) + "@" + GetClassName(GetClassFromTypeObject(type)));
        EXPECT_EQ(trace->GetFrame(i)->GetFileName(), nullptr);
        EXPECT_EQ(trace->GetFrame(i)->GetFileLineNumber(), 0);
    }
    return names;
}

TEST(TollanBaseLibrary, StackTracesListTheRunningMethodsInnermostFirstLessTheSkippedOnes)
{
    // Two methods run, so skipping 2 already leaves nothing. Skipping 50 gives the same empty
    // trace and not an error; only a negative count raises.
    const struct
    {
        int32_t skip;
        std::vector<std::string> names;
    } cases[] = {
        {0, {"Inner@Frames", "Outer@Frames"}},
        {1, {"Outer@Frames"}},
        {2, {}},
        {50, {}},
    };
    for (const auto& c : cases)
    {
        FrameProbe::skip = c.skip;
        Object* exception = nullptr;
        Invoke(Probes().outer, nullptr, nullptr, &exception);
        ASSERT_NE(FrameProbe::trace, nullptr);
        EXPECT_EQ(FrameNames(FrameProbe::trace), c.names) << "skipping " << c.skip;
        // An index just outside either end gives null, so callers can walk the frames without
        // catching an exception.
        EXPECT_EQ(FrameProbe::trace->GetFrame(-1), nullptr);
        EXPECT_EQ(FrameProbe::trace->GetFrame(FrameProbe::trace->GetFrameCount()), nullptr);
    }
    EXPECT_EQ(RaisedBy([] { StackTraceObject::New(-1, false); }), "System.ArgumentOutOfRangeException");

    // The type object names its class.
    Class* typeClass = GetCoreClasses().type;
    Object* type = GetTypeObject(GetClassType(GetCoreClasses().stackTrace));
    Object* exception = nullptr;
    EXPECT_EQ(StringToUTF8(static_cast<String*>(Invoke(FindMethod(typeClass, "get_Name"), type, nullptr, &exception))),
              "StackTrace");
    EXPECT_EQ(StringToUTF8(static_cast<String*>(Invoke(FindMethod(typeClass, "get_Namespace"), type, nullptr, &exception))),
              "System.Diagnostics");
}

TEST(TollanBaseLibrary, DatesFromPartsAndTicksAreCheckedAndCountFromTheYearOne)
{
    // Ticks are 100 nanoseconds long. The two rows around the leap day of 2000 differ by
    // 864000000000 ticks, exactly one day. 1900 divides by 100 but not by 400, so its 29 February
    // is refused. The last valid row is the first tick of the last second, 9999999 below the
    // maximum.
    const struct
    {
        int32_t year, month, day, hour, minute, second;
        int64_t ticks; // -1: raises System.ArgumentOutOfRangeException
    } cases[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0, kUnixEpochTicks},
        {2001, 1, 1, 0, 0, 0, 631139040000000000},
        {2000, 2, 29, 0, 0, 0, 630873792000000000},
        {2000, 3, 1, 0, 0, 0, 630874656000000000},
        {9999, 12, 31, 23, 59, 59, kMaxDateTimeTicks - 9999999},
        {1900, 2, 29, 0, 0, 0, -1},
        {2001, 13, 1, 0, 0, 0, -1},
        {2001, 4, 31, 0, 0, 0, -1},
        {0, 1, 1, 0, 0, 0, -1},
        {10000, 1, 1, 0, 0, 0, -1},
        {2001, 1, 1, 24, 0, 0, -1},
        {2001, 1, 1, 0, 60, 0, -1},
        {2001, 1, 1, 0, 0, -1, -1},
    };
    for (const auto& c : cases)
    {
        DateTimeValue date{};
        // The date is assigned inside the call so that RaisedBy can catch a refusal; `date` then
        // stays zero and isn't looked at.
        const std::string raised = RaisedBy(
            [&] { date = MakeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, kDateTimeUtc); });
        if (c.ticks < 0)
            EXPECT_EQ(raised, "System.ArgumentOutOfRangeException") << c.year << "-" << c.month << "-" << c.day;
        else
        {
            EXPECT_EQ(raised, "") << c.year << "-" << c.month << "-" << c.day;
            EXPECT_EQ(date.GetTicks(), c.ticks) << c.year << "-" << c.month << "-" << c.day;
            EXPECT_EQ(date.GetKind(), kDateTimeUtc);
        }
    }
    // Both ends of the tick range are tested one step outside, and the maximum itself is accepted
    // below. An unknown kind raises ArgumentException and not the out-of-range one.
    EXPECT_EQ(RaisedBy([] { MakeDateTime(-1, kDateTimeUtc); }), "System.ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedBy([] { MakeDateTime(kMaxDateTimeTicks + 1, kDateTimeUtc); }), "System.ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedBy([] { MakeDateTime(0, 3); }), "System.ArgumentException");
    EXPECT_EQ(MakeDateTime(kMaxDateTimeTicks, kDateTimeLocal).GetTicks(), kMaxDateTimeTicks);

    // The two dates have different kinds, yet the result is the plain difference of their ticks:
    // no zone offset is applied. 15000 ticks of 100 ns are 1.5 ms.
    const TimeSpanValue span = SubtractDateTimes(MakeDateTime(kUnixEpochTicks + 15000, kDateTimeUtc),
                                                 MakeDateTime(kUnixEpochTicks, kDateTimeLocal));
    EXPECT_EQ(span.GetTicks(), 15000);
    EXPECT_EQ(span.GetTotalMilliseconds(), 1.5);

    // A managed constructor on a boxed date.
    Class* klass = GetCoreClasses().dateTime;
    DateTimeValue zero{};
    // The constructor writes into the storage inside the box, so the new ticks and kind are read
    // back through Unbox while `zero` stays as it was.
    Object* boxed = Box(klass, &zero);
    int64_t ticks = 42;
    int32_t kind = kDateTimeUtc;
    void* args[] = {&ticks, &kind};
    Object* exception = nullptr;
    Invoke(FindMethod(klass, ".ctor", 2), boxed, args, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(static_cast<DateTimeValue*>(Unbox(boxed))->GetTicks(), 42);
    EXPECT_EQ(static_cast<DateTimeValue*>(Unbox(boxed))->GetKind(), kDateTimeUtc);
}

/// Sets the process's time zone for one test.
class TimeZone
{
public:
    explicit TimeZone(const char* zone)
    {
        // The pointer from getenv belongs to the environment and may not survive the setenv below,
        // so its text is copied first.
        const char* old = std::getenv("TZ");
        // Tells an unset variable from an empty one, because the two are restored differently: one
        // by unsetting it, the other by setting "".
        m_Had = old != nullptr;
        if (m_Had)
            m_Old = old;
        setenv("TZ", zone, 1);
        // The C library keeps the zone it has parsed; tzset makes it read the new value.
        tzset();
    }
    // Puts the earlier state back so that later tests in the process see the zone they would have
    // had. An early return from a failed assertion runs it too.
    ~TimeZone()
    {
        if (m_Had)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_Had = false;
    std::string m_Old;
};

TEST(TollanBaseLibrary, UniversalAndLocalTimesMoveByTheZonesOffset)
{
    // POSIX counts the offset westward, so "-2" means two hours ahead of universal time, and the
    // part in angle brackets is just the zone's name. Noon local is therefore 10:00 universal. The
    // object must live until the last conversion of the test.
    TimeZone zone("<+02>-2");
    const DateTimeValue noonLocal = MakeDateTime(2020, 6, 1, 12, 0, 0, kDateTimeLocal);
    const DateTimeValue noonUnspecified = MakeDateTime(2020, 6, 1, 12, 0, 0, kDateTimeUnspecified);
    const DateTimeValue tenUniversal = MakeDateTime(2020, 6, 1, 10, 0, 0, kDateTimeUtc);
    // Comparing the raw data checks the kind together with the ticks: the result has to be marked
    // universal as well as moved.
    EXPECT_EQ(noonLocal.ToUniversalTime()._dateData, tenUniversal._dateData);
    // An unspecified time is taken as local when converted to universal.
    EXPECT_EQ(noonUnspecified.ToUniversalTime()._dateData, tenUniversal._dateData);
    // A time that is already universal comes back unchanged instead of being moved a second time.
    EXPECT_EQ(tenUniversal.ToUniversalTime()._dateData, tenUniversal._dateData);
    EXPECT_EQ(tenUniversal.ToLocalTime()._dateData, noonLocal._dateData);
    // Moving past either end of the range stops there.
    EXPECT_EQ(MakeDateTime(0, kDateTimeLocal).ToUniversalTime().GetTicks(), 0);
    EXPECT_EQ(MakeDateTime(kMaxDateTimeTicks, kDateTimeUtc).ToLocalTime().GetTicks(), kMaxDateTimeTicks);
    // The clock is read twice, so the difference is only near two hours, or 72000000000 ticks. One
    // minute of tolerance absorbs a slow run.
    const int64_t apart = GetDateTimeNow().GetTicks() - GetDateTimeUtcNow().GetTicks();
    EXPECT_NEAR(static_cast<double>(apart), 2.0 * 3600 * kTicksPerSecond, 60.0 * kTicksPerSecond);
}

TEST(TollanBaseLibrary, RandomGeneratorsRepeatPerSeedAndFillEveryByte)
{
    // `a` and `b` share a seed and must be drawn in step: one extra draw from either would shift
    // its sequence and break the comparison.
    RandomObject* a = RandomObject::New(12345);
    RandomObject* b = RandomObject::New(12345);
    RandomObject* c = RandomObject::New(54321);
    bool differs = false;
    for (int i = 0; i < 100; ++i)
    {
        const int32_t value = a->Next();
        EXPECT_EQ(value, b->Next());
        // Two seeds may agree on a single draw by chance, so one difference within the hundred is
        // enough.
        differs |= value != c->Next();
        EXPECT_GE(value, 0);
        EXPECT_LT(value, INT32_MAX);
    }
    EXPECT_TRUE(differs);
    // The most negative seed has no absolute value; it is taken as the largest.
    EXPECT_EQ(RandomObject::New(INT32_MIN)->Next(), RandomObject::New(INT32_MAX)->Next());

    for (int i = 0; i < 200; ++i)
    {
        const int32_t between = a->NextBetween(-5, 5);
        EXPECT_GE(between, -5);
        EXPECT_LT(between, 5);
        // This range is 4294967295 wide, more than an int32_t can hold, so a width computed in 32
        // bits would overflow. The lower bound needs no check, because no int32_t lies below it.
        const int32_t wide = a->NextBetween(INT32_MIN, INT32_MAX);
        EXPECT_LT(wide, INT32_MAX);
        const double real = a->NextDouble();
        EXPECT_GE(real, 0.0);
        EXPECT_LT(real, 1.0);
    }
    // An empty range gives its lower bound. A negative limit or reversed bounds raise instead, as
    // checked further down.
    EXPECT_EQ(a->NextBelow(0), 0);
    EXPECT_EQ(a->NextBetween(7, 7), 7);

    // 4096 bytes of draws: every byte is written and all 256 values turn up.
    Array* bytes = NewArray(GetCoreClasses().byte, 4096);
    // Clearing first makes unwritten bytes show up as extra zeros and not as leftover values.
    std::memset(GetArrayData(bytes), 0, 4096);
    a->NextBytes(bytes);
    // With 4096 draws each value is expected about 16 times. The seed is fixed, so the outcome
    // repeats from run to run, but adding or removing draws from `a` above changes which bytes are
    // seen.
    std::vector<int> counts(256, 0);
    for (int i = 0; i < 4096; ++i)
        ++counts[static_cast<uint8_t*>(GetArrayData(bytes))[i]];
    for (int value = 0; value < 256; ++value)
        EXPECT_GT(counts[size_t(value)], 0) << value;
    // An array of length zero is accepted and needs no draw, in contrast to a null one.
    a->NextBytes(NewArray(GetCoreClasses().byte, 0));

    EXPECT_EQ(RaisedBy([&] { a->NextBytes(nullptr); }), "System.ArgumentNullException");
    EXPECT_EQ(RaisedBy([&] { a->NextBelow(-1); }), "System.ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedBy([&] { a->NextBetween(2, 1); }), "System.ArgumentOutOfRangeException");

    Class* klass = GetCoreClasses().random;
    // Allocating and constructing are separate steps here: the object is made first and its
    // constructor is then invoked on it like any other method.
    Object* made = NewObject(klass);
    Object* exception = nullptr;
    Invoke(FindMethod(klass, ".ctor", 0), made, nullptr, &exception);
    void* args[] = {NewArray(GetCoreClasses().byte, 8)};
    Invoke(FindMethod(klass, "NextBytes"), made, args, &exception);
    EXPECT_EQ(exception, nullptr);
}

TEST(TollanBaseLibrary, ExceptionsCarryTheirInnerExceptionAndShowTheirTextForm)
{
    Class* klass = GetCoreClasses().exception;
    Object* inner = CreateCoreException("InvalidOperationException", "inner");
    // The object is an ArgumentException while the constructor is looked up on the base exception
    // class. The text form below must still name the object's own class.
    Object* outer = NewObject(GetCoreClasses().argumentException);
    void* args[] = {NewString("outer"), inner};
    Object* exception = nullptr;
    Invoke(FindMethod(klass, ".ctor", 2), outer, args, &exception);
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(GetExceptionInnerException(outer), inner);
    EXPECT_EQ(Invoke(FindMethod(klass, "get_InnerException"), outer, nullptr, &exception), inner);
    EXPECT_EQ(GetExceptionInnerException(inner), nullptr);
    // The text shows the outer class and message only; the inner exception adds nothing to it.
    EXPECT_EQ(StringToUTF8(ExceptionToString(outer)), "System.ArgumentException: outer");
    // ToString is the override the object runs.
    EXPECT_EQ(StringToUTF8(static_cast<String*>(Invoke(GetCoreClasses().objectToString, outer, nullptr, &exception))),
              "System.ArgumentException: outer");
    // Without a message the text is the class name alone, with no colon after it.
    EXPECT_EQ(StringToUTF8(ExceptionToString(CreateCoreException("FormatException", nullptr))), "System.FormatException");
    Object* traced = CreateCoreException("FormatException", "raised");
    // This exception was created and never raised, so the trace is filled in by hand. The text
    // form puts it on a new line after the message.
    static_cast<ExceptionObject*>(traced)->stackTrace = NewString("Tests.Frames:Outer ()\n");
    EXPECT_EQ(StringToUTF8(ExceptionToString(traced)), "System.FormatException: raised\nTests.Frames:Outer ()\n");
    // Only exceptions become inner exceptions.
    SetExceptionInnerException(inner, NewString("not an exception"));
    EXPECT_EQ(GetExceptionInnerException(inner), nullptr);
}

// Kept out of line so that the one pointer to the resource lives in a frame that is gone on
// return. Inlined into the test, it could stay on the test's stack and keep the object alive. The
// id of -1 makes the finalizer raise "finalizer failed".
__attribute__((noinline)) void DropFailingResource()
{
    static_cast<tollan_test::Resource*>(NewObject(tollan_test::Classes().resource))->id = -1;
}

TEST(TollanBaseLibrary, TheDomainsHandlersGetAFinalizersExceptionInsteadOfTheLog)
{
    const CoreClasses& core = GetCoreClasses();
    AppDomainObject* domain = AppDomainObject::GetCurrent();
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(AppDomainObject::GetCurrent(), domain);
    // The getter is static, so its target is null. No exception slot is passed either, so a
    // failure would be thrown into the test.
    EXPECT_EQ(Invoke(FindMethod(core.appDomain, "get_CurrentDomain"), nullptr, nullptr, nullptr), domain);
    EXPECT_FALSE(IsRunningFinalizer());

    Delegate* handler = NewDelegate(core.unhandledExceptionEventHandler, nullptr, Probes().onUnhandled);
    Delegate* throwing = NewDelegate(core.unhandledExceptionEventHandler, nullptr, Probes().throwingHandler);
    ASSERT_NE(handler, nullptr);
    // The throwing handler is created here but added later, so the first step runs with the
    // recording handler alone.
    void* addArgs[] = {handler};
    Invoke(FindMethod(core.appDomain, "add_UnhandledException"), domain, addArgs, nullptr);
    HandlerLog::seen.clear();
    {
        tollan_test::LogCapture log;
        DropFailingResource();
        // A stale pointer left on the stack may hold the object through the first collection, so a
        // second round is allowed. The loop ends as soon as the handler has recorded something.
        for (int round = 0; round < 2 && HandlerLog::seen.empty(); ++round)
        {
            // The order matters: leftovers on the stack are overwritten before the collection
            // looks for references, and finalizers run only after it has found the object dead.
            tollan_test::ClobberStack();
            CollectGarbage();
            RunPendingFinalizers();
        }
        // With a handler in place the event replaces the log entry. The capture has to cover the
        // finalizer run above, where the entry would have been written.
        EXPECT_FALSE(log.Contains("unhandled exception System.InvalidOperationException"));
    }
    ASSERT_EQ(HandlerLog::seen.size(), 1u);
    EXPECT_EQ(HandlerLog::seen[0], "System.AppDomain System.InvalidOperationException finalizer failed going on in a finalizer");

    // A handler that raises is logged; the ones before it have run.
    domain->AddUnhandledException(throwing);
    HandlerLog::seen.clear();
    {
        tollan_test::LogCapture log;
        // The result says that a handler was there to call, and stays true even though one of them
        // raised.
        EXPECT_TRUE(RaiseUnhandledExceptionEvent(CreateCoreException("FormatException", "direct"), true));
        EXPECT_TRUE(log.Contains("an unhandled-exception handler raised System.InvalidOperationException: the handler failed"));
    }
    EXPECT_EQ(HandlerLog::seen, std::vector<std::string>{"System.AppDomain System.FormatException direct terminating"});

    // The domain object is shared by the whole process, so both handlers are taken off again. One
    // left behind would receive the unhandled exceptions of later tests.
    domain->RemoveUnhandledException(throwing);
    void* removeArgs[] = {handler};
    Invoke(FindMethod(core.appDomain, "remove_UnhandledException"), domain, removeArgs, nullptr);
    HandlerLog::seen.clear();
    // With no handler left the event reports false, which tells the caller that nobody was
    // notified.
    EXPECT_FALSE(RaiseUnhandledExceptionEvent(CreateCoreException("FormatException", "nobody"), false));
    EXPECT_TRUE(HandlerLog::seen.empty());
}
} // namespace
