// The shell's assertion handler.
#include "Classes/Support/ShellAssertions.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
void PrintAssertion(const char* message)
{
    std::fprintf(stderr, "Assertion failure: %s\n", message);
}

ShellAssertionHandler gHandler = &PrintAssertion;
} // namespace

void SetShellAssertionHandler(ShellAssertionHandler handler)
{
    // Null is replaced here, so gHandler always points at a function and both reporting functions
    // can call it without a check.
    gHandler = handler != nullptr ? handler : &PrintAssertion;
}

void ReportShellAssertion(const char* message)
{
    gHandler(message != nullptr ? message : "");
}

void FatalShellAssertion(const char* condition, const char* source)
{
    const std::string text = std::string(condition) + " (" + source + ")";
    gHandler(text.c_str());
    // The handler may return, so the abort here is what keeps the [[noreturn]] promise.
    std::abort();
}
