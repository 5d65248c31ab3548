#include "Platform/Shell/UncaughtExceptionHook.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

#include "Platform/Shell/SystemLog.h"

namespace
{
std::terminate_handler gPrevious = nullptr;

std::string Demangled(const char* name)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string text = status == 0 && readable != nullptr ? readable : name;
    std::free(readable);
    return text;
}

std::string CallStackSymbols()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    std::string text = "(\n";
    for (int i = 0; symbols != nullptr && i < count; ++i)
        text += std::string("    ") + symbols[i] + "\n";
    std::free(symbols);
    return text + ")";
}

void LogUncaughtException()
{
    std::string name = "unknown";
    std::string reason;
    if (std::exception_ptr current = std::current_exception())
    {
        if (const std::type_info* type = abi::__cxa_current_exception_type())
            name = Demangled(type->name());
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& exception)
        {
            reason = exception.what();
        }
        catch (...)
        {
        }
    }
    // Only an exception is reported; a plain termination goes straight on.
    if (std::current_exception() != nullptr)
        QuarnSystemLog("Uncaught exception: %s: %s\n%s", name.c_str(), reason.c_str(), CallStackSymbols().c_str());
    if (gPrevious != nullptr)
        gPrevious();
    std::abort();
}
} // namespace

void QuarnInstallUncaughtExceptionHandler()
{
    std::terminate_handler previous = std::set_terminate(&LogUncaughtException);
    // Installing twice keeps the first saved handler rather than calling ourselves.
    if (previous != &LogUncaughtException)
        gPrevious = previous;
}

void QuarnAbortWithTrap()
{
    __builtin_trap();
}
