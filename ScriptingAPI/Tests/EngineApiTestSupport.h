// Test support of the managed engine API: the runtime started once with "QuarnEngine.dll" and the core
// bindings registered, bit-exact float comparison and the class name of a raised managed exception.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

class MonoManager;

namespace EngineApiTests
{
/// Starts the managed runtime (once per process), registers the image and the internal calls, and attaches
/// the calling thread when it is not attached.
void StartEngineApi();
/// The stand-ins of the platform glue behind the keyboard, notification and ad internal calls, which no
/// binding of the engine registers yet; StartEngineApi registers them before it seals the image.
void RegisterKeyboardStandIns();
void RegisterNotificationStandIns();
void RegisterPhysics2DStandIns();
/// The prefixes of internal calls declared without a registration of the engine yet (the 2D physics
/// query, the remote-notification sound, whose platform glue is not built, and the 3D physics module's
/// calls); sealing logs them.
const std::vector<std::string>& DeclaredOnlyCalls();
/// Whether a registration message is about one of those declared-only calls (or is the seal's count of
/// the unregistered calls, each named in a message of its own).
bool IsAboutDeclaredOnlyCall(const std::string& message);
/// A scripting manager made with "QuarnEngine.dll" and the given assemblies loaded, the core classes looked up,
/// the native classes mapped to their managed ones, the common classes found and the script-field transfers
/// installed: what a program that runs behaviours of those images outside a player needs.
MonoManager* LoadScriptingManager(const std::vector<std::string>& assemblies);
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
/// Runs `call`; "Name: message" of the raised managed exception, or "" when nothing was raised.
std::string RaisedText(const std::function<void()>& call);
} // namespace EngineApiTests

/// Floats equal bit for bit, with the values shown on failure.
#define EXPECT_SAME_FLOAT(a, b) EXPECT_EQ(::EngineApiTests::Bits(a), ::EngineApiTests::Bits(b)) << (a) << " vs " << (b)
