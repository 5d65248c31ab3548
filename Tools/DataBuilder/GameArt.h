// GameArt: the game's art, drawn in code with the image views' clears, blits and scales: a 256x256 atlas of
// 32-pixel tiles (the interface's panel, round mask, strip and ring among them), a 64x64 hero with alpha, a
// 32x32 coin and a 256x128 sky gradient. Each is encoded as PNG (the sky also as JPEG) and imported through LoadImageIntoTexture2D as an editor would; the tiles and the
// hero stay readable, the coin does not, and the sky is compressed to ASTC 4x4. The textures go to level0's
// shared assets file; the encoded files go to an art folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SerializedFileWriter;
class Texture2D;

struct GameArtImage
{
    std::string name;
    int width = 0;
    int height = 0;
    /// RGBA32, top row first.
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> png;
    /// Only the sky has one.
    std::vector<uint8_t> jpeg;
};

/// The interface's tiles in the atlas (by index, eight a row from the bottom), where their pictures lie in them
/// and their colours.
namespace GameArtUI
{
inline constexpr int kPictureInset = 4;
inline constexpr int kPictureSize = 24;
inline constexpr int kPanelTile = 57;
inline constexpr int kRoundTile = 58;
inline constexpr int kStripTile = 59;
inline constexpr int kRingTile = 60;
/// The panel's border band, in pixels on each side: its 9-slice border.
inline constexpr int kPanelBorder = 8;
inline constexpr uint8_t kPanelBand[3] = {70, 46, 32};
inline constexpr uint8_t kPanelCentre[3] = {226, 202, 150};
inline constexpr uint8_t kStripA[3] = {236, 112, 40};
inline constexpr uint8_t kStripB[3] = {250, 232, 96};
} // namespace GameArtUI

/// The art's pictures, in the order atlas, hero, coin, sky.
std::vector<GameArtImage> DrawGameArt();

/// The imported textures, made at once and deleted with it. The class registry must be up.
class GameArtTextures
{
public:
    GameArtTextures();
    ~GameArtTextures();
    GameArtTextures(const GameArtTextures&) = delete;
    GameArtTextures& operator=(const GameArtTextures&) = delete;

    /// False (logged) when a picture did not encode or import, or the sky did not compress.
    bool IsValid() const { return m_Valid; }
    const std::vector<GameArtImage>& GetImages() const { return m_Images; }
    const std::vector<Texture2D*>& GetTextures() const { return m_Textures; }
    /// The textures at path IDs from `firstPathID`; the next free path ID.
    int64_t AddTextures(SerializedFileWriter& assets, int64_t firstPathID) const;
    /// "<name>.png" of each picture and "sky.jpg" into `folder` (made when missing); false (logged) on failure.
    bool WriteArtFiles(const std::string& folder) const;

private:
    std::vector<GameArtImage> m_Images;
    std::vector<Texture2D*> m_Textures;
    bool m_Valid = true;
};

/// ASTC 4x4 blocks of an RGBA32 picture (top row first); empty when the codec fails.
std::vector<uint8_t> CompressASTC4x4(const uint8_t* rgba, int width, int height);
/// A JPEG of an RGBA32 picture at the given quality (alpha dropped); empty on failure.
std::vector<uint8_t> EncodeJPEG(const uint8_t* rgba, int width, int height, int quality);
