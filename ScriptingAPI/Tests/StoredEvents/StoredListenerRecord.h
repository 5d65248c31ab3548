// A stored listener as test data, and the managed listener records built from it: the current stored form
// (the engine's `SerializedListener`) and the former one, whose classes each test image declares itself.
#pragma once

#include <cstdint>

#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace StoredEventTests
{
/// One stored listener: its mode, the method it names, the stored arguments and its state.
struct StoredListener
{
    int32_t mode;
    const char* method;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    const char* stringValue = nullptr;
    bool boolValue = false;
    bool objectValue = false; ///< The target itself as the stored object.
    int32_t state = int32_t(QuarnEngine::ListenerState::PlayerOnly);
};

/// A managed string of the text, or null for none.
inline tollan::String* TextOrNull(const char* text)
{
    return text != nullptr ? tollan::NewString(text) : nullptr;
}

/// The listener in the current stored form, calling `target`.
inline QuarnEngine::SerializedListener* NewSerializedListener(QuarnEngine::Object* target, const StoredListener& stored)
{
    namespace api = QuarnEngine;
    auto* listener = static_cast<api::SerializedListener*>(tollan::NewObject(api::SerializedListener::ManagedClass()));
    listener->Construct();
    listener->m_TargetObject = target;
    listener->m_FunctionName = TextOrNull(stored.method);
    listener->m_ListenerMode = api::ListenerMode(stored.mode);
    listener->m_ListenerState = api::ListenerState(stored.state);
    api::ListenerArguments* arguments = listener->m_ArgumentValues.Get();
    arguments->m_ObjectValue = stored.objectValue ? target : nullptr;
    arguments->m_IntValue = stored.intValue;
    arguments->m_FloatValue = stored.floatValue;
    arguments->m_StringValue = TextOrNull(stored.stringValue);
    arguments->m_BoolValue = stored.boolValue;
    return listener;
}

/// The listener in the former stored form ("instance", "methodName", "mode", "enabled", "arguments" …), of
/// the image's own classes for that form.
template <class Listener, class Arguments>
Listener* NewFormerListener(QuarnEngine::Object* target, const StoredListener& stored)
{
    auto* listener = static_cast<Listener*>(tollan::NewObject(Listener::ManagedClass()));
    auto* arguments = static_cast<Arguments*>(tollan::NewObject(Arguments::ManagedClass()));
    listener->instance = target;
    listener->methodName = TextOrNull(stored.method);
    listener->mode = stored.mode;
    listener->enabled = stored.state;
    listener->arguments = arguments;
    arguments->objectArgument = stored.objectValue ? target : nullptr;
    arguments->intArgument = stored.intValue;
    arguments->floatArgument = stored.floatValue;
    arguments->stringArgument = TextOrNull(stored.stringValue);
    arguments->m_BoolValue = stored.boolValue;
    return listener;
}
} // namespace StoredEventTests
