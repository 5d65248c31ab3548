// The bodies of the field test scripts: lifecycle counters and serialization-callback counters.
#include "Runtime/Scripting/Fields/Tests/FieldTestsClasses.h"

namespace FieldsTests
{
void Hero::Awake() { ++awakes; }
void Hero::OnEnable() { ++enables; }
void Hero::Start() { ++starts; }
void Hero::Update() { ++updates; }
void Hero::FixedUpdate() { ++fixedUpdates; }
void Hero::LateUpdate() { ++lateUpdates; }
void Calls::OnBeforeSerialize() { ++before; }
void Calls::OnAfterDeserialize() { ++after; }
void CallsInner::OnBeforeSerialize() { value += 1000; }
void CallsInner::OnAfterDeserialize() { value += 1; }
} // namespace FieldsTests
