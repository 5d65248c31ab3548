// Test support of the managed engine API: the runtime started once with "QuarnEngine.dll" and the core
// bindings registered, bit-exact float comparison and the class name of a raised managed exception.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace EngineApiTests
{
/// Starts the managed runtime (once per process), registers the image and the internal calls, and attaches
/// the calling thread when it is not attached.
void StartEngineApi();
/// What the runtime reported while the image was declared and sealed (layout, binding or slot faults).
std::vector<std::string>& RegistrationMessages();

/// The float's bit pattern (so NaN payloads, signed zeros and last bits are compared exactly).
inline uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

/// Runs `call`; the raised managed exception's "Namespace.Name", or "" when nothing was raised.
std::string RaisedClass(const std::function<void()>& call);
} // namespace EngineApiTests

/// Floats equal bit for bit, with the values shown on failure.
#define EXPECT_SAME_FLOAT(a, b) EXPECT_EQ(::EngineApiTests::Bits(a), ::EngineApiTests::Bits(b)) << (a) << " vs " << (b)
