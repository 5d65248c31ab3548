// A server's response header text, and an error text after the first zero byte, through the cloud services'
// REST reader: every stored name is upper case, holds no line feed and ends before the first ": ", every
// value holds no line feed, the code is the one the outcome rule reads, and the map written back as header
// lines reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Services/Cloud/RestClient.h"

using QuarnEngine::CloudWebService::ParseResponseHeaderText;
using QuarnEngine::CloudWebService::WWWRestClient;
using QuarnEngine::CloudWebService::WWWRestHeaderMap;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t zero = input.find('\0');
    const std::string text = input.substr(0, zero);
    const bool hasError = zero != std::string::npos;
    const std::string error = hasError ? std::string(input.c_str() + zero + 1) : std::string();

    WWWRestHeaderMap headers;
    uint32_t code = 0;
    ParseResponseHeaderText(text, headers, code, hasError ? error.c_str() : nullptr);
    for (const auto& [name, value] : headers)
    {
        if (name.find('\n') != std::string::npos || value.find('\n') != std::string::npos ||
            name.find(": ") != std::string::npos)
            __builtin_trap();
        for (const char c : name)
            if (c >= 'a' && c <= 'z')
                __builtin_trap();
    }
    const uint32_t result = WWWRestClient::ResultOf(code);
    if (result != (code >= 200 && code <= 204 ? 1u : 2u))
        __builtin_trap();

    // Written back behind a first header (so that no name beginning "HTTP" is taken for a status line).
    std::string lines = "A: 0\r\n";
    WWWRestHeaderMap expected = {{"A", "0"}};
    for (const auto& [name, value] : headers)
    {
        lines += name + ": " + value + "\r\n";
        expected[name] = value;
    }
    WWWRestHeaderMap again;
    uint32_t againCode = 0;
    ParseResponseHeaderText(lines, again, againCode, nullptr);
    if (again != expected)
        __builtin_trap();
    return 0;
}
