// ControllerValueBindings: the controller parameters that a float curve of the bound set drives (a curve of
// the animator's own class named like the parameter): which parameter value each such curve's bound value
// writes after every evaluation.
#pragma once

#include <cstdint>

#include "Runtime/Core/Blobs/BlobAllocator.h"

struct ClipBindingSet;
namespace gaitrix
{
struct ValueArrayConstant;
}

struct ControllerValueBinding
{
    /// The float slot of the parameter in the controller memory's values.
    uint32_t parameterIndex;
    /// The float slot of the driving curve's value in the bound set's layout.
    uint32_t valueIndex;
};

struct ControllerValueBindings
{
    ControllerValueBinding* bindings = nullptr;
    uint32_t count = 0;
};

/// The bindings of the float parameters of `controllerValues` that `boundSet` drives by a curve; null when
/// there are none or memory runs out.
ControllerValueBindings* CreateControllerValueBindings(const gaitrix::ValueArrayConstant* controllerValues,
                                                       const ClipBindingSet& boundSet,
                                                       gaitrix::memory::Allocator& allocator);
void DestroyControllerValueBindings(ControllerValueBindings* bindings, gaitrix::memory::Allocator& allocator);
