// Stored data blocks read back: the input, cut at its first two 0x01 bytes, becomes a block folder's "e"
// (event lines), "s" (session header) and "g" (group) files; the block loads without a crash, every event
// text is one line, and storing the block and loading it again gives the same events and header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Services/Cloud/DataBlock.h"
#include "fuzz/FuzzCoreRuntime.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string gFolder;

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzCoreRuntime(true);
    CreateFileSystem();
    char pattern[] = "/tmp/quarn-block-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        std::abort();
    gFolder = pattern;
    // Each input's block folder is deleted after it; the scratch folder goes at the end.
    std::atexit([] { rmdir(gFolder.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using QuarnEngine::CloudWebService::DataBlock;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t first = input.find('\x01');
    const size_t second = first == std::string::npos ? std::string::npos : input.find('\x01', first + 1);
    const std::string block = gFolder + "/b";
    mkdir(block.c_str(), 0755);
    WriteFile(block + "/e", input.substr(0, first));
    WriteFile(block + "/s", first == std::string::npos ? "" : input.substr(first + 1, second - first - 1));
    WriteFile(block + "/g", second == std::string::npos ? "" : input.substr(second + 1));

    DataBlock loaded;
    loaded.SetFolder(gFolder);
    if (loaded.Load("b"))
    {
        for (size_t i = 0; i < loaded.Events().Count(); ++i)
            if (loaded.Events().At(i)->GetText().find('\n') != std::string::npos)
                __builtin_trap();
        if (loaded.Events().Count() != 0 && loaded.Store())
        {
            DataBlock again;
            again.SetFolder(gFolder);
            if (!again.Load("b") || again.Events().Count() != loaded.Events().Count() ||
                again.GetSessionHeader() != loaded.GetSessionHeader())
                __builtin_trap();
            for (size_t i = 0; i < loaded.Events().Count(); ++i)
                if (again.Events().At(i)->GetText() != loaded.Events().At(i)->GetText() ||
                    again.Events().At(i)->GetFlags() != loaded.Events().At(i)->GetFlags())
                    __builtin_trap();
        }
    }
    loaded.DeleteStored("b");
    return 0;
}
