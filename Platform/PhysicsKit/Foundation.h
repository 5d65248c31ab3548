// The kit's foundation: the allocator and the error callback every other kit object reports through. It is
// made once per process, for the one kit version it knows, and is null when it cannot be made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace PhysicsKit
{
constexpr uint32_t KitVersion = 0x03030100;

/// Memory for the kit's objects; every block the kit's solver library asks for comes here.
class Allocator
{
public:
    virtual ~Allocator() = default;
    virtual void* Allocate(size_t size, const char* typeName, const char* file, int line) = 0;
    virtual void Deallocate(void* ptr) = 0;
};

enum class ErrorCode : uint32_t
{
    NoError = 0,
    DebugInfo = 1,
    DebugWarning = 2,
    InvalidParameter = 4,
    InvalidOperation = 8,
    OutOfMemory = 16,
    InternalError = 32,
    Abort = 64,
    PerfWarning = 128
};

class ErrorCallback
{
public:
    virtual ~ErrorCallback() = default;
    virtual void ReportError(ErrorCode code, const char* message, const char* file, int line) = 0;
};

class Foundation
{
public:
    Foundation(Allocator& allocator, ErrorCallback& errors) : m_Allocator(allocator), m_Errors(errors) {}
    ~Foundation();
    Foundation(const Foundation&) = delete;
    Foundation& operator=(const Foundation&) = delete;

    Allocator& GetAllocator() { return m_Allocator; }
    ErrorCallback& GetErrorCallback() { return m_Errors; }
    /// Sends a message through the error callback with the kit's own file and line.
    void Report(ErrorCode code, const char* message, const char* file, int line);

    void SetErrorLevel(uint32_t mask) { m_ReportMask = mask; }
    uint32_t GetErrorLevel() const { return m_ReportMask; }

private:
    Allocator& m_Allocator;
    ErrorCallback& m_Errors;
    uint32_t m_ReportMask = ~0u;
};

/// Null for another version, a second live foundation, or while the test switch below is set.
Foundation* CreateFoundation(uint32_t version, Allocator& allocator, ErrorCallback& errors);
void ReleaseFoundation(Foundation* foundation);
Foundation* GetFoundation();

/// Makes every later CreateFoundation fail, so callers can be tested without a kit.
void SetFoundationFailsForTesting(bool fails);
} // namespace PhysicsKit
