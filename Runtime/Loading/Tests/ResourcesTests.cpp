// Resources: the built-in resources table resolved against a built-in resources file written by the engine's
// writer, and the resource manager's path lookups and dependency preloads.
#include <string>
#include <tuple>
#include <vector>

#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Loading/Resources/ResourceManager.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"

using namespace LoadingTests;

namespace
{
/// A stand-in for an asset class this code base does not have yet: stored like PreloadData.
template <ClassIDType ID> class StandInAsset : public PreloadData
{
public:
    StandInAsset(MemoryLabel label, ObjectCreationMode mode) : PreloadData(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return ID; }
};

class ResourcesTest : public LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingFixture::SetUp();
        Object::RegisterClass(21, NamedObject::kClassID, "Material", 64, &ProduceTestClass<StandInAsset<21>>, false);
        Object::RegisterClass(27, NamedObject::kClassID, "Texture", 64, &ObjectTests::ProduceNothing, true);
        Object::RegisterClass(28, 27, "Texture2D", 64, &ProduceTestClass<StandInAsset<28>>, false);
        Object::RegisterClass(43, NamedObject::kClassID, "Mesh", 64, &ProduceTestClass<StandInAsset<43>>, false);
        Object::RegisterClass(128, NamedObject::kClassID, "Font", 64, &ProduceTestClass<StandInAsset<128>>, false);
        Object::InitializeAllClasses();
    }

    /// The built-in resources file: (local ID, ClassID, name) per object.
    void WriteBuiltinResources(const std::vector<std::tuple<int64_t, ClassIDType, const char*>>& objects)
    {
        SerializedFileWriter writer(SerializedFileWriterSettings{});
        for (const auto& [localID, classID, name] : objects)
        {
            Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
            ASSERT_NE(object, nullptr) << classID;
            object->SetName(name);
            writer.AddObject(localID, *object);
        }
        const std::string path = Path("builtin");
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
        DeleteEveryObject();
        GetPersistentManager().SetPathRemap("library/quarn default resources", path.c_str());
    }
};

TEST_F(ResourcesTest, BuiltinResourcesResolveByNameAndExactClass)
{
    WriteBuiltinResources({{10100, 21, "font material"},
                           {10102, 128, "font"},
                           {10103, 28, "font texture"},
                           {10001, 28, "soft"},
                           {10202, 21, "not a mesh"}});
    BuiltinResourceManager& builtins = GetBuiltinResourceManager();
    // Before the table is filled: most names give null silently, a few are looked for and fail loudly.
    EXPECT_EQ(builtins.GetResource(43, "Cube.fbx"), nullptr);
    EXPECT_EQ(CountLoggedErrors(), 0);
    EXPECT_EQ(builtins.GetResource(28, "Soft.psd"), nullptr);
    EXPECT_EQ(CountLogged("The resource Soft.psd could not be loaded from the resource file!", kLogModeError), 1);

    InitializeBuiltinResources();
    EXPECT_TRUE(builtins.IsFilled());
    EXPECT_EQ(builtins.GetRows().size(), 72u);
    ClearLogged();
    Object* material = builtins.GetResource(21, "Arial.ttf");
    Object* font = builtins.GetResource(128, "Arial.ttf");
    Object* texture = builtins.GetResource(28, "Arial.ttf");
    ASSERT_NE(material, nullptr);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(material->GetName(), "font material");
    EXPECT_STREQ(font->GetName(), "font");
    EXPECT_STREQ(texture->GetName(), "font texture");
    EXPECT_EQ(builtins.GetResource(28, "Soft.psd"), builtins.GetResource(28, "Soft.psd"));
    // The loaded material has no shader and looks for the error shader, which this file lacks.
    const char* const noErrorShader =
        "The resource Internal-ErrorShader.shader could not be loaded from the resource file!";
    EXPECT_EQ(CountLogged(noErrorShader, kLogModeError), 1);
    EXPECT_EQ(CountLoggedErrors(), 1);

    struct Miss
    {
        ClassIDType classID;
        const char* name;
    };
    const Miss misses[] = {
        {48, "Arial.ttf"},  // no row of that class
        {27, "Arial.ttf"},  // only the exact class finds a row
        {43, "Cube.fbx"},   // the stored object is of another class
        {43, "Sphere.fbx"}, // the row's object is not in the file
        {28, "nothing"},
    };
    for (const Miss& miss : misses)
    {
        ClearLogged();
        EXPECT_EQ(builtins.GetResource(miss.classID, miss.name), nullptr) << miss.name;
        EXPECT_EQ(CountLogged(std::string("The resource ") + miss.name + " could not be loaded from the resource file!",
                              kLogModeError),
                  1)
            << miss.name;
    }
    EXPECT_EQ(builtins.GetInstanceID(21, "Arial.ttf"), material->GetInstanceID());
    EXPECT_EQ(builtins.GetInstanceID(21, "nothing"), kInstanceIDNone);

    const InstanceID fontID = font->GetInstanceID();
    builtins.UnloadAll();
    EXPECT_EQ(Object::FindInstanceIDInMap(fontID), nullptr);
    EXPECT_TRUE(builtins.GetRows().empty());
}

TEST_F(ResourcesTest, ResourcePathsIgnoreCaseAndDependencyCyclesEnd)
{
    // Stored assets: the dependencies are loaded from here.
    std::vector<Object*> stored;
    for (const char* name : {"a", "b", "c", "d"})
    {
        auto* asset = static_cast<PreloadData*>(Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        asset->SetName(name);
        stored.push_back(asset);
    }
    ASSERT_TRUE(WriteObjects(Path("resources.assets"), stored));
    PersistentManager& persistent = GetPersistentManager();
    std::vector<InstanceID> ids;
    for (int64_t local = 1; local <= 4; ++local)
        ids.push_back(persistent.PathAndLocalIDToInstanceID(Path("resources.assets").c_str(), local));

    auto* resources = static_cast<ResourceManager*>(Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    resources->m_Container.emplace("textures/hero", PPtr<Object>(ids[0]));
    resources->m_Container.emplace("textures/hero", PPtr<Object>(ids[1]));
    resources->m_Container.emplace("Textures/Upper", PPtr<Object>(ids[2]));
    struct Case
    {
        const char* path;
        std::vector<InstanceID> found;
    };
    const Case cases[] = {
        {"TEXTURES/Hero", {ids[0], ids[1]}},
        {"textures/hero", {ids[0], ids[1]}},
        {"Textures/Upper", {}},
        {"textures/none", {}},
    };
    for (const Case& c : cases)
    {
        std::vector<InstanceID> found;
        const ResourceManager::Range range = resources->GetPathRange(c.path);
        for (auto it = range.first; it != range.second; ++it)
            found.push_back(it->second.GetInstanceID());
        EXPECT_EQ(found, c.found) << c.path;
    }

    // a needs b and c, b needs a again (a cycle) and d.
    resources->m_DependentAssets = {{PPtr<Object>(ids[1]), {PPtr<Object>(ids[0]), PPtr<Object>(ids[3])}},
                                    {PPtr<Object>(ids[0]), {PPtr<Object>(ids[1]), PPtr<Object>(ids[2])}}};
    resources->SortDependentAssets();
    for (InstanceID id : ids)
        EXPECT_EQ(Object::FindInstanceIDInMap(id), nullptr);
    resources->PreloadDependencies(ids[0]);
    for (InstanceID id : ids)
        EXPECT_NE(Object::FindInstanceIDInMap(id), nullptr) << id;
}
} // namespace
