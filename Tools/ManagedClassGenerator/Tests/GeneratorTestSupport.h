// Runs the generator over declaration texts held in the test, as the build runs it over files.
#pragma once

#include <string>
#include <vector>

namespace mcg_tests
{
/// What one run gives: the texts, or the first fault's message.
struct Generated
{
    bool ok = false;
    std::string error;
    std::string header;
    std::string source;
};

/// Parses and emits `text` as "Test.decl"; `imports` are further files of other images it may name.
Generated Generate(const std::string& text, const std::vector<std::string>& imports = {});
/// The block of `text` from the line that starts with `first` to the next line that is exactly `last`
/// ("" when `first` is missing).
std::string Block(const std::string& text, const std::string& first, const std::string& last);
/// Every line of `text` holding `needle`, leading blanks dropped, each ended by a newline.
std::string LinesWith(const std::string& text, const std::string& needle);
} // namespace mcg_tests
