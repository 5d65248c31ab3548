// Writes the C++ side of a declaration file: the model resolved, laid out and given its slots, then the header
// and the registration emitted.
#include "Tools/ManagedClassGenerator/Emitter.h"

#include <cctype>

#include "Tools/ManagedClassGenerator/RegistrationEmission.h"

namespace mcg
{
namespace
{
using emit::EmitError;
using emit::Identifier;

/// The passes in order over one declaration file.
class Emitter : public emit::RegistrationEmitter
{
public:
    using RegistrationEmitter::RegistrationEmitter;

    // Each pass finishes for all types before the next one starts, and the texts are built last
    // from the finished model. A pass that fails throws EmitError, which EmitImage turns into its
    // message.
    void Run(std::string& header, std::string& source, std::vector<std::string>& parts)
    {
        if (m_File.imageName.empty())
            throw EmitError(1, "the file names no image (image \"Name.dll\";)");
        // "Game.dll" gives "Game"; without a dot rfind returns npos and the whole name is kept.
        m_Ident = Identifier(m_File.imageName.substr(0, m_File.imageName.rfind('.')));
        AddCoreTypes();
        // Names are counted over the imports and this file before the first AddTypes, so the
        // counts are complete when types are added.
        for (const DeclarationFile* file : m_Input.imports)
            CountNames(*file);
        CountNames(m_File);
        for (size_t i = 0; i < m_Input.imports.size(); ++i)
            AddTypes(*m_Input.imports[i], false);
        AddTypes(m_File, true);
        for (auto& [key, info] : m_Types)
            Resolve(*info);
        for (auto& [key, info] : m_Types)
            LayOut(*info);
        for (auto& [key, info] : m_Types)
            BuildSlots(*info);
        header = Header();
        source = Source(parts);
    }
};
} // namespace

// Only the last dot and what follows it are cut: "My.Game-1.dll" gives "RegisterMyGame1Image".
std::string RegisterFunctionName(const std::string& imageName)
{
    std::string name = "Register";
    const std::string stem = imageName.substr(0, imageName.rfind('.'));
    for (char c : stem)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
    return name + "Image";
}

bool EmitImage(const EmitInput& input, std::string& header, std::string& source, std::vector<std::string>& parts,
               std::string& error)
{
    try
    {
        Emitter emitter(input);
        emitter.Run(header, source, parts);
    }
    catch (const emit::EmitError& fault)
    {
        // Other exception types pass through to the caller. On false the outputs are not cleared.
        error = input.file->path + ":" + std::to_string(fault.line) + ": " + fault.what();
        return false;
    }
    return true;
}
} // namespace mcg
