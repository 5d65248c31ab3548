// Cubemap: a Texture2D whose storage holds six square power-of-two faces (images 0-5, each a full mip chain),
// uploaded and mip-mapped as one cube; its faces are read and written through Texture2D's pixel access.
#pragma once

#include <vector>

#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Textures/Texture2D.h"

class Cubemap : public Texture2D
{
    QUARN_DECLARE_CLASS(Cubemap, Texture2D)

public:
    Cubemap(MemoryLabel label, ObjectCreationMode mode);
    ~Cubemap() override;

    static const char* GetTypeString() { return kClassName; }
    /// Texture2D's stored form, then the six source textures.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    int32_t GetDimension() const override { return kTexDimCube; }
    /// Six faces of width x width; false (logged) for a side that is not a power of two or a width that
    /// differs from the height. The image count is ignored.
    bool Reinitialize(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount,
                      intptr_t nativeTexture) override;
    /// Uploads the six faces (never padded, scaled or limited) and clamps the wrap mode; storage that does
    /// not hold six square faces is refused (logged).
    void UploadToDevice(bool force) override;
    void RebuildMipmaps() override;
    /// The six faces as one cube upload of the whole block, clamped; never converted or padded.
    void FillAsyncUploadRequest(AsyncUploadRequest& request) override;

    const std::vector<PPtr<Texture2D>>& GetSourceTextures() const { return m_SourceTextures; }

protected:
    /// Texture2D's checks, and a storage of six square faces whose block a cube upload can address.
    bool StreamedPayloadAgrees() const override;

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};

void RegisterClassRecord_Cubemap();
