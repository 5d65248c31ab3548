// The assets a game level makes of its own beside its sprites: each kept at the first path ID from the one
// asked that no other has, so a level built twice (a bundle starting in it holds it twice) stores two sets, and
// its materials draw their textures over the built-in sprite shaders of the default resources, the unlit one
// unless another is named.
#include <cstdlib>
#include <string>

#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/BuilderFolders.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"
#include "Tools/DataBuilder/GameArt.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
using LevelSpritesTest = LoadingTests::LoadingFixture;

// Makes a 2 by 2 RGBA32 texture with no pixels filled in, since the test tells its textures apart
// by name alone. The pointer stays valid until DeleteAllObjects runs, and the test compares
// nothing against it after that.
Texture2D* MakeLevelTexture(const char* name)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->Reinitialize(2, 2, kTexFormatRGBA32, 0, 1, 1, 0);
    texture->SetName(name);
    return texture;
}

TEST_F(LevelSpritesTest, ALevelBuiltTwiceStoresTwoSetsOfItsAssetsAndItsMaterialDrawsOverTheSpriteShader)
{
    InitPropertyNameRegistry();
    {
        // The scope ends the builder's objects before the loading half begins. The art is declared
        // first because the sprites are constructed from it, so it is destroyed after them.
        const GameArtTextures art;
        LevelSprites sprites(art);
        // Both rounds ask for 900. The first texture gets 900 and its material 901; the second
        // texture finds both taken and gets 902, its material 903. The lit pair below follows at
        // 904 and 905.
        for (const char* name : {"First", "Second"})
        {
            Texture2D* texture = MakeLevelTexture(name);
            sprites.AddAsset(texture, 900);
            ASSERT_NE(sprites.MakeSpriteMaterial(name, texture, 900), nullptr);
        }
        Texture2D* litTexture = MakeLevelTexture("Lit");
        sprites.AddAsset(litTexture, 900);
        ASSERT_NE(sprites.MakeSpriteMaterial("Lit", litTexture, 900, "Sprites-Lit.shader"), nullptr);
        EXPECT_EQ(sprites.AddAsset(MakeLevelTexture("Elsewhere"), 950), 950) << "a free path ID is kept as asked";
        // A null asset gets 0 instead of a path ID. This comes after the other additions because
        // it leaves the sprites invalid, yet the assets added before it are still written below.
        EXPECT_EQ(sprites.AddAsset(nullptr, 900), 0);
        EXPECT_FALSE(sprites.IsValid()) << "a missing asset makes the level's sprites invalid";

        SerializedFileWriter shared(SerializedFileWriterSettings{});
        int32_t externals = 0;
        sprites.AddLevelAssets(shared, externals);
        EXPECT_EQ(externals, 1) << "the default resources, once for both sprite shaders";
        ASSERT_TRUE(shared.WriteToFile(Path("sharedassets0.assets").c_str())) << "no path ID is stored twice";
    }
    const char* root = std::getenv("QUARN_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(MakeBuilderFolder(Path("Data")));
    ASSERT_TRUE(WriteDefaultResources(m_Folder.c_str(), root));
    // With the built objects gone, the loads below have to come from the written files.
    DeleteAllObjects();
    PersistentManager& persistent = GetPersistentManager();
    // The materials' shaders are in another file, stored under this library name; the remap leads
    // to the copy just written in the Data folder.
    persistent.SetPathRemap("library/quarn default resources", Path("Data/quarn default resources").c_str());
    // The shared assets file is asked for by its bare name below, so the current directory must be
    // the folder it was written to.
    GetFileSystem().SetCurrentDirectory(m_Folder.c_str());
    FastPropertyName mainTexture;
    mainTexture.Init("_MainTex");
    const struct
    {
        int64_t texturePathID;
        const char* name;
        const char* shader;
    } kept[] = {{900, "First", "Sprites/Default"}, {902, "Second", "Sprites/Default"}, {904, "Lit", "Sprites/Lit"}};
    for (const auto& [texturePathID, name, shader] : kept)
    {
        // An object of another class gives null here, so a wrong class fails the assertion just as
        // a missing object does.
        auto* texture = dynamic_cast<Texture2D*>(
            persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("sharedassets0.assets", texturePathID)));
        auto* material = dynamic_cast<Quarn::Material*>(
            persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("sharedassets0.assets", texturePathID + 1)));
        ASSERT_NE(texture, nullptr) << name;
        ASSERT_NE(material, nullptr) << name;
        EXPECT_STREQ(texture->GetName(), name);
        EXPECT_STREQ(material->GetName(), name);
        // Comparing pointers shows that each material refers to the texture of its own set: the
        // one at 903 must find the texture at 902, not the one at 900.
        EXPECT_EQ(material->GetTexture(mainTexture), texture) << name;
        ASSERT_NE(material->GetShader(), nullptr) << name;
        EXPECT_STREQ(material->GetShader()->GetName(), shader) << name;
    }
}
} // namespace
