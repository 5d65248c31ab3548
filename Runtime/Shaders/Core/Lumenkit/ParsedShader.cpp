// Destruction of the parse tree and the sub-program record builders.
#include "Runtime/Shaders/Core/Lumenkit/ParsedShader.h"

namespace Lumenkit
{
// Tears down the parse tree and fills in sub-program records. Destruction goes from shader to
// subshaders, passes, program lists and programs through explicit destructor calls without freeing
// each node, because node memory belongs to the tree's arena. The Add functions append to a
// ParsedSubProgram, and their order matters: a constant buffer must be added before the values and
// matrices meant for it.
void DestroyProgramList(ParsedProgramList* list)
{
    if (list == nullptr)
        return;
    for (ParsedSubProgram* program : *list)
        program->~ParsedSubProgram();
    list->~ParsedProgramList();
}

ParserPass::~ParserPass()
{
    // The slots are taken by reference so that each can be nulled once its list is destroyed; a
    // null slot is passed over by DestroyProgramList.
    for (ParsedProgramList*& list : programs)
    {
        DestroyProgramList(list);
        list = nullptr;
    }
}

ParsedSubShader::~ParsedSubShader()
{
    for (ParserBasePass* pass : passes)
        pass->~ParserBasePass();
}

ParsedShader::~ParsedShader()
{
    // This body runs before the members are destroyed, so the arena still holds the nodes while
    // their destructors run.
    for (ParsedSubShader* subShader : subShaders)
        subShader->~ParsedSubShader();
}

void AddSubProgramValueParam(ParsedSubProgram& program, const char* name, int32_t index, int32_t columns, int32_t type)
{
    ParsedSubProgram::VectorParam param;
    param.name = name != nullptr ? name : "";
    param.dataType = type;
    param.index = index;
    param.columns = columns;
    // Values and matrices go to the constant buffer opened last, else to the program's own lists.
    if (program.constantBuffers.empty())
        program.vectors.push_back(std::move(param));
    else
        program.constantBuffers.back().vectors.push_back(std::move(param));
}

void AddSubProgramMatrixParam(ParsedSubProgram& program, const char* name, int32_t index, int32_t rows, int32_t type)
{
    ParsedSubProgram::MatrixParam param;
    param.name = name != nullptr ? name : "";
    param.dataType = type;
    param.index = index;
    param.rows = rows;
    if (program.constantBuffers.empty())
        program.matrices.push_back(std::move(param));
    else
        program.constantBuffers.back().matrices.push_back(std::move(param));
}

void AddSubProgramTextureParam(ParsedSubProgram& program, const char* name, int32_t unit, int32_t sampler,
                               int32_t dimension)
{
    ParsedSubProgram::TextureParam param;
    param.name = name != nullptr ? name : "";
    param.index = unit;
    param.sampler = sampler;
    param.dimension = dimension;
    // Textures go to the program's own list even when a constant buffer has been added.
    program.textures.push_back(std::move(param));
}

void AddSubProgramConstantBuffer(ParsedSubProgram& program, const char* name, int32_t size)
{
    ParsedSubProgram::ConstantBuffer buffer;
    buffer.name = name != nullptr ? name : "";
    buffer.size = size;
    // This buffer is now back(), so later values and matrices go into it until another is added.
    program.constantBuffers.push_back(std::move(buffer));
}

void AddSubProgramConstantBufferBinding(ParsedSubProgram& program, const char* name, int32_t index)
{
    ParsedSubProgram::ConstantBufferBinding binding;
    binding.name = name != nullptr ? name : "";
    binding.bindPoint = index;
    // Adding a binding leaves constantBuffers alone, so it does not change where later values go.
    program.constantBufferBindings.push_back(std::move(binding));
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
