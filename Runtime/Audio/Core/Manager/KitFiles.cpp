// The audio kit's file hooks over FileAccessor.
#include "Runtime/Audio/Core/Manager/KitFiles.h"

#include <cstring>
#include <string>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileTypes.h"

bool IsAudioKitFileNameSafe(const char* name)
{
    if (name == nullptr || *name == '\0')
        return false;
    std::string text(name);
    const char* const archive = "archive:/";
    if (text.compare(0, std::strlen(archive), archive) == 0)
        text = text.substr(std::strlen(archive));
    return text[0] != '/' && text[0] != '\\' && text.find("..") == std::string::npos && text.find(':') == std::string::npos;
}

AudioKit::RESULT KitFileOpen(const char* name, int, unsigned int* filesize, void** handle, void**)
{
    if (!IsAudioKitFileNameSafe(name))
    {
        ErrorString(FormatString("The sound file '%s' lies outside the data folder and is not opened", name != nullptr ? name : ""));
        return AudioKit::AUDIOKIT_ERR_FILE_NOTFOUND;
    }
    // On success the handle owns this accessor, and KitFileClose deletes it.
    FileAccessor* accessor = QUARN_NEW(FileAccessor, kMemAudio)();
    if (accessor == nullptr)
        return AudioKit::AUDIOKIT_ERR_MEMORY;
    // A relative name is a name in the data folder, the file system's current folder.
    const LabelledString path = GetFileSystem().ToAbsolutePath(name);
    if (!accessor->Open(path.c_str(), kFileOpenRead))
    {
        // No handle has been handed out yet, so the accessor must be freed here.
        QuarnDelete(accessor, kMemAudio);
        return AudioKit::AUDIOKIT_ERR_FILE_NOTFOUND;
    }
    // The kit takes a 32-bit size, so a larger one is capped: a 5 GiB file reports 4294967295
    // bytes, where a plain cast would wrap to 1 GiB.
    const uint64_t size = accessor->Size();
    *filesize = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : unsigned(size);
    *handle = accessor;
    return AudioKit::AUDIOKIT_OK;
}

AudioKit::RESULT KitFileClose(void* handle, void*)
{
    if (handle == nullptr)
        return AudioKit::AUDIOKIT_ERR_FILE_BAD;
    FileAccessor* accessor = static_cast<FileAccessor*>(handle);
    // The result is kept before the delete; the accessor is freed even when closing fails, so the
    // handle is dead after this call either way.
    const bool closed = accessor->Close();
    QuarnDelete(accessor, kMemAudio);
    return closed ? AudioKit::AUDIOKIT_OK : AudioKit::AUDIOKIT_ERR_FILE_BAD;
}

AudioKit::RESULT KitFileRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void*)
{
    if (handle == nullptr)
        return AudioKit::AUDIOKIT_ERR_INTERNAL;
    uint64_t read = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(sizebytes, buffer, read))
        return AudioKit::AUDIOKIT_ERR_FILE_BAD;
    *bytesread = unsigned(read);
    // A short read still reports its count: 1000 bytes got of 4096 asked gives bytesread 1000
    // together with the end-of-file code.
    return read < sizebytes ? AudioKit::AUDIOKIT_ERR_FILE_EOF : AudioKit::AUDIOKIT_OK;
}

AudioKit::RESULT KitFileSeek(void* handle, unsigned int pos, void*)
{
    if (handle == nullptr)
        return AudioKit::AUDIOKIT_ERR_INTERNAL;
    // Widening the unsigned position to 64 bits keeps offsets above 2 GiB positive.
    return static_cast<FileAccessor*>(handle)->Seek(int64_t(pos), 0) ? AudioKit::AUDIOKIT_OK : AudioKit::AUDIOKIT_ERR_FILE_BAD;
}
