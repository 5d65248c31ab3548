// ParsedSubProgram: the description of one compiled GPU program variant, as the binary shader data reader
// and the shader text parser produce it, before it becomes a runtime sub-program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywordSet.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseTreeArena.h"

/// Vertex target channels a program can bind; the source channels fit a 32-bit mask.
inline constexpr int kChannelBindingTargetCount = 28;
inline constexpr int kChannelBindingSourceLimit = 32;

/// Vertex channel bindings: the source channel of each target channel (-1 unbound) and the masks of both sides.
struct ChannelBindings
{
    int32_t channels[kChannelBindingTargetCount];
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;

    ChannelBindings()
    {
        for (int32_t& channel : channels)
            channel = -1;
    }
    /// Binds `source` to `target`; false (nothing changed) when either lies outside its range.
    bool Bind(int32_t source, int32_t target)
    {
        if (uint32_t(target) >= uint32_t(kChannelBindingTargetCount) ||
            uint32_t(source) >= uint32_t(kChannelBindingSourceLimit))
            return false;
        channels[target] = source;
        targetMask |= uint32_t(1) << target;
        sourceMask |= uint32_t(1) << source;
        return true;
    }
};

struct ParsedSubProgram
{
    /// The record's lists: on the heap, or in a parse tree's arena for the records the shader text parser makes.
    template <typename T> using List = std::vector<T, TreeAllocator<T>>;

    struct VectorParam
    {
        std::string name;
        int32_t dataType = 0;
        int32_t index = 0;
        int32_t columns = 0;
    };
    struct MatrixParam
    {
        std::string name;
        int32_t dataType = 0;
        int32_t index = 0;
        int32_t rows = 0;
    };
    struct TextureParam
    {
        std::string name;
        int32_t index = 0;
        int32_t sampler = -1; ///< -1: the texture has no sampler of its own
        int32_t dimension = 0;
    };
    struct BufferParam
    {
        std::string name;
        int32_t index = 0;
    };
    struct ConstantBuffer
    {
        std::string name;
        List<VectorParam> vectors;
        List<MatrixParam> matrices;
        int32_t size = 0;
    };
    struct ConstantBufferBinding
    {
        std::string name;
        int32_t bindPoint = 0;
    };

    int32_t programType = 0;
    dynamic_array<uint8_t> code{kMemShader};
    int32_t binaryIndex = -1; ///< blob index of a compiled variant; -1 when the code is held here
    ChannelBindings bindings;
    ShaderKeywordSet keywords;
    List<VectorParam> vectors;
    List<MatrixParam> matrices;
    List<TextureParam> textures;
    List<BufferParam> buffers;
    List<ConstantBuffer> constantBuffers;
    List<ConstantBufferBinding> constantBufferBindings;

    ParsedSubProgram() = default;
    /// A record whose lists live in `arena`; copies of it use the heap.
    explicit ParsedSubProgram(ParseTreeArena* arena)
        : vectors(TreeAllocator<VectorParam>(arena)), matrices(TreeAllocator<MatrixParam>(arena)),
          textures(TreeAllocator<TextureParam>(arena)), buffers(TreeAllocator<BufferParam>(arena)),
          constantBuffers(TreeAllocator<ConstantBuffer>(arena)),
          constantBufferBindings(TreeAllocator<ConstantBufferBinding>(arena))
    {
    }
};
