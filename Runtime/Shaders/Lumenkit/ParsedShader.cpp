// Destruction of the parse tree and the sub-program record builders.
#include "Runtime/Shaders/Lumenkit/ParsedShader.h"

namespace Lumenkit
{
// Takes ownership of the list and of each program in it. Null is accepted because ~ParserPass
// passes its slots here without checking whether they were filled.
void DestroyProgramList(ParsedProgramList* list)
{
    if (list == nullptr)
        return;
    for (ParsedSubProgram* program : *list)
        delete program;
    delete list;
}

ParserPass::~ParserPass()
{
    // Iterating by reference lets the loop clear the slot itself, so no slot keeps a pointer to a
    // freed list.
    for (ParsedProgramList*& list : programs)
    {
        DestroyProgramList(list);
        list = nullptr;
    }
}

ParsedSubShader::~ParsedSubShader()
{
    // The sub-shader owns its passes but holds them by base pointer, so deleting a derived pass
    // here relies on ParserBasePass having a virtual destructor.
    for (ParserBasePass* pass : passes)
        delete pass;
}

ParsedShader::~ParsedShader()
{
    for (ParsedSubShader* subShader : subShaders)
        delete subShader;
}

namespace
{
/// Values and matrices go to the constant buffer opened last, else to the program's own lists.
std::vector<SubProgramValueParam>& Target(ParsedSubProgram& program, bool matrix)
{
    // Call order decides the destination. A value added before the first
    // AddSubProgramConstantBuffer lands in program.values; after buffers A and B are opened, in
    // that order, it lands in B, and neither A nor the program's own lists can be reached again.
    if (!program.constantBuffers.empty())
        return matrix ? program.constantBuffers.back().matrices : program.constantBuffers.back().values;
    return matrix ? program.matrices : program.values;
}
} // namespace

void AddSubProgramValueParam(ParsedSubProgram& program, const char* name, int32_t index, int32_t columns, int32_t type)
{
    Target(program, false).push_back({name != nullptr ? name : "", index, columns, type});
}

void AddSubProgramMatrixParam(ParsedSubProgram& program, const char* name, int32_t index, int32_t rows, int32_t type)
{
    Target(program, true).push_back({name != nullptr ? name : "", index, rows, type});
}

void AddSubProgramTextureParam(ParsedSubProgram& program, const char* name, int32_t unit, int32_t sampler,
                               int32_t dimension)
{
    program.textures.push_back({name != nullptr ? name : "", unit, sampler, dimension});
}

void AddSubProgramConstantBuffer(ParsedSubProgram& program, const char* name, int32_t size)
{
    // Opening a buffer makes it the target of the value and matrix calls that follow, so it must
    // be added before its members.
    SubProgramConstantBuffer buffer;
    buffer.name = name != nullptr ? name : "";
    buffer.size = size;
    program.constantBuffers.push_back(std::move(buffer));
}

void AddSubProgramConstantBufferBinding(ParsedSubProgram& program, const char* name, int32_t index)
{
    program.constantBufferBindings.push_back({name != nullptr ? name : "", index});
}

void SetSubProgramKeywords(ParsedSubProgram& program, const ShaderKeywordSet& keywords)
{
    program.keywords = keywords;
}

void AddChannelBinding(ChannelBindings& bindings, int32_t channel, int32_t input)
{
    bindings.Bind(channel, input);
}
} // namespace Lumenkit
