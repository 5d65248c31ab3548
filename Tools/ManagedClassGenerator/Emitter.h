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
    /// Include path of the generated header, as other sources include it ("Platform/Tollan/Tests/X.h").
    std::string headerInclude;
    /// The same for each import, in the order of `imports`.
    std::vector<std::string> importHeaders;
};

/// Builds both texts; false with "path:line: message" in `error` for unknown types, bad overrides and the like.
bool EmitImage(const EmitInput& input, std::string& header, std::string& source, std::string& error);
/// The name of the registration function of an image file name: "Register" and its letters and digits.
std::string RegisterFunctionName(const std::string& imageName);
} // namespace mcg
