// SideFileImage: the whole side file of a serialized file ("resG", "res") held in one memory block, the
// payload source of fields kept beside the object (StreamingInfo).
#pragma once

#include <cstdint>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Files/FileUtilities.h"

class SideFileImage
{
public:
    /// Reads the file at `path` whole into a block allocated under "Resource". A file that is missing,
    /// empty or cannot be read leaves the image empty.
    explicit SideFileImage(const char* path)
    {
        const uint64_t size = GetFileLength(path);
        if (size == 0)
            return;
        m_Data = static_cast<uint8_t*>(AllocateLabelled(size_t(size), 16, kMemResource, 1, "", __LINE__));
        if (m_Data == nullptr)
            return;
        if (!ReadFromFile(path, m_Data, 0, size))
        {
            FreeLabelled(m_Data, kMemResource);
            m_Data = nullptr;
            return;
        }
        m_Size = size;
    }
    ~SideFileImage()
    {
        if (m_Data != nullptr)
            FreeLabelled(m_Data, kMemResource);
    }
    SideFileImage(const SideFileImage&) = delete;
    SideFileImage& operator=(const SideFileImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    uint64_t GetSize() const { return m_Size; }

    /// Copies [offset, offset + size) of the image into `destination`; false (nothing copied) when the
    /// range lies outside the image.
    bool Read(void* destination, uint64_t offset, uint64_t size) const
    {
        if (offset > m_Size || size > m_Size - offset)
            return false;
        if (size != 0)
            __builtin_memcpy(destination, m_Data + offset, size_t(size));
        return true;
    }

private:
    uint8_t* m_Data = nullptr;
    uint64_t m_Size = 0;
};

/// The name other code uses for the same side-file buffer.
using ResourceFileBuffer = SideFileImage;
