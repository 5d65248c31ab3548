// What the lighting tests share: a capture of the logged errors.
#pragma once

#include <string>
#include <vector>

/// Collects every message logged while it lives.
class LightingLogCapture
{
public:
    LightingLogCapture();
    ~LightingLogCapture();
    int Count(const std::string& text) const;
    void Clear();
};
