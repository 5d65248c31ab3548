// ControllerMaker: the pieces the builder's animator controllers are made of: records and arrays of one
// controller constant from its blob allocator, single-clip blend trees, transitions; the stored size of a built
// controller; and the smallest controller, one looping state playing one clip.
#pragma once

#include <cstdint>
#include <new>

#include "Runtime/Animation/Core/Controller/AnimatorController.h"

class AnimationClip;

/// Makes the records of one constant from one allocator; `failed` once anything was refused.
struct ControllerMaker
{
    gaitrix::memory::Allocator& allocator;
    bool failed = false;

    template <class T> T* Record()
    {
        void* memory = allocator.Allocate(sizeof(T), alignof(T) < 8 ? 8 : alignof(T));
        failed = failed || memory == nullptr;
        return memory != nullptr ? new (memory) T() : nullptr;
    }

    template <class T> T* Array(uint32_t& count, gaitrix::OffsetPtr<T>& data, uint32_t wanted)
    {
        gaitrix::OffsetPtrArray<T> array(data, count, &allocator);
        failed = failed || !array.Resize(wanted);
        return array.data();
    }

    template <class T> void Records(uint32_t& count, gaitrix::OffsetPtr<gaitrix::OffsetPtr<T>>& data, uint32_t wanted)
    {
        gaitrix::OffsetPtr<T>* slots = Array(count, data, wanted);
        for (uint32_t i = 0; slots != nullptr && i < count; ++i)
            slots[i].Set(Record<T>());
    }

    /// A tree of one node playing clip `clip` of the controller's list.
    gaitrix::BlendTreeConstant* Leaf(uint32_t clip)
    {
        auto* tree = Record<gaitrix::BlendTreeConstant>();
        if (tree == nullptr)
            return nullptr;
        Records(tree->m_NodeCount, tree->m_NodeArray, 1);
        if (tree->m_NodeCount == 1 && !tree->m_NodeArray[0].IsNull())
        {
            tree->m_NodeArray[0]->m_ClipID = clip;
            tree->m_NodeArray[0]->m_Duration = 1;
        }
        return tree;
    }

    void PlayTree(gaitrix::StateConstant& state, gaitrix::BlendTreeConstant* tree)
    {
        if (int32_t* indices = Array(state.m_BlendTreeIndexCount, state.m_BlendTreeConstantIndexArray, 1))
            indices[0] = 0;
        if (gaitrix::OffsetPtr<gaitrix::BlendTreeConstant>* trees =
                Array(state.m_BlendTreeCount, state.m_BlendTreeConstantArray, 1))
            trees[0].Set(tree);
    }

    gaitrix::TransitionConstant* Transition(gaitrix::TransitionConstant& transition, uint32_t destination, float duration)
    {
        transition.m_DestinationState = destination;
        transition.m_TransitionDuration = duration;
        return &transition;
    }
};

/// CRC-32 of a name, the ID a controller constant stores.
uint32_t ControllerNameID(const char* name);
/// Records what the controller's blocks hold as its stored size, so that a read reserves one block.
void SetStoredControllerSize(AnimatorController& controller);
/// Fills `controller` (fresh, without a constant) with one layer whose one state `state` loops `clip`, named
/// `name`, and checks it as loaded. False (logged) when memory runs out.
bool BuildLoopController(AnimatorController& controller, const char* name, const char* state, AnimationClip& clip);
