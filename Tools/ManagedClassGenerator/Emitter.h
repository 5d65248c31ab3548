// Writes the C++ side of a declaration file: the structs in field order with their layout checks and slot
// numbers (the header) and the registration that declares, fills and seals the image (the source).
#pragma once

#include <string>
#include <vector>

#include "Tools/ManagedClassGenerator/Declarations.h"

namespace mcg
{
struct EmitInput
{
    const DeclarationFile* file = nullptr;
    /// Files named by `import`, already parsed (their types are known, not emitted).
    std::vector<const DeclarationFile*> imports;
    /// The declaration file's path below the source root ("Game/Game.decl"), as the generated texts name it, so
    /// that clones at other paths generate the same texts; the file's own path when empty.
    std::string sourcePath;
    /// Include path of the generated header, as other sources include it ("Platform/Tollan/Tests/X.h").
    std::string headerInclude;
    /// The same for each import, in the order of `imports`.
    std::vector<std::string> importHeaders;
    /// The source parts beside the image's own source, by the C++ name of each part's fill function
    /// ("Math_Vectors"); a type or instance whose `part` indexes here is registered in that part.
    std::vector<std::string> partNames;
};

/// Builds the texts (the header, the image's own source and one source per part); false with
/// "path:line: message" in `error` for unknown types, bad overrides and the like.
bool EmitImage(const EmitInput& input, std::string& header, std::string& source, std::vector<std::string>& parts,
               std::string& error);
/// The name of the registration function of an image file name: "Register" and its letters and digits.
std::string RegisterFunctionName(const std::string& imageName);
} // namespace mcg
