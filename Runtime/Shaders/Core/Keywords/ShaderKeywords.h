// The process-wide keyword registry (names to dense indices, the 31 built-in keywords first) and the
// conversions between keyword sets and space-separated keyword strings.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Shaders/Core/Keywords/ShaderKeywordSet.h"

/// Creates the registry with the built-in keywords (nothing when it exists).
void InitShaderKeywords();
/// Frees every name and the registry.
void CleanupShaderKeywords();
/// The index of `name`, registering it when new (creating the registry when needed). Past 128 names a new name
/// is not stored: the overflow message is logged once per name and 127 returned. A null name gives 127, logged.
ShaderKeyword GetOrCreateShaderKeyword(const char* name);
/// The name registered under `index`, "" when none (creates the registry when needed).
const char* GetShaderKeywordName(int index);
/// Registered names, built-ins included.
int GetShaderKeywordCount();

/// Clears `out`, then enables every keyword named in `text` (separated by single spaces; empty tokens are
/// skipped, other characters belong to the name), registering new names.
void ShaderKeywordSetFromString(const std::string& text, ShaderKeywordSet& out);
/// The names of the enabled keywords, sorted bytewise.
void ShaderKeywordSetToNames(const ShaderKeywordSet& set, std::vector<std::string>& out);
/// Those sorted names joined by single spaces ("" for an empty set).
void ShaderKeywordSetToString(const ShaderKeywordSet& set, std::string& out);
/// Joins names with one space between consecutive names.
void JoinShaderKeywordNames(const std::vector<std::string>& names, std::string& out);
