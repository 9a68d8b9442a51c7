// The meshes the suburb level and its content name are in the game's media
// and load with a material of their own.
#include "PlatformConfig.h"
#include "platform/XmlDocument.h"
#include "tests/support/HeadlessOgre.h"

#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSubMesh.h>
#include <OgreTextureManager.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

using namespace Wyrmhollow;

namespace {

std::set<std::string> meshFilesOf(const std::string& file)
{
    std::ifstream in(std::string(WH_SOURCE_DIR) + "/media/core/" + file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    XmlDocument document = XmlDocument::parse(text, file);
    std::set<std::string> meshes;
    for (const XmlElement& node : document.root("scene").firstChild("nodes").children("node"))
        if (XmlElement entity = node.findChild("entity"))
            meshes.insert(entity.attribute("meshFile"));
    return meshes;
}

} // namespace

TEST(LevelMedia, EveryMeshOfTheSuburbIsShippedAndLoads)
{
    Testing::HeadlessOgre ogre;
    // The level's materials name pictures: textures without a render system.
    Ogre::DefaultTextureManager textures;
    ogre.addResourceLocation(std::string(WH_RUN_DIR) + "/Core.dll", "Zip", "Kestrun");
    // The level's own materials (the other scripts need GPU programs).
    Ogre::DataStreamPtr materialScript =
        Ogre::ResourceGroupManager::getSingleton().openResource("Suburb.material", "Kestrun");
    Ogre::MaterialManager::getSingleton().parseScript(materialScript, "Kestrun");
    std::set<std::string> meshes = meshFilesOf("suburb_content.xml");
    for (const std::string& levelMesh : meshFilesOf("suburb.xml"))
        if (levelMesh.find('.') == levelMesh.rfind('.')) // copies point at their original
            meshes.insert(levelMesh);
    meshes.insert("house_b.mesh");
    for (const std::string& name : meshes) {
        SCOPED_TRACE(name);
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(name, "Kestrun");
        ASSERT_TRUE(mesh);
        EXPECT_GT(mesh->getBounds().getSize().length(), 0.0f);
        ASSERT_GT(mesh->getNumSubMeshes(), 0u);
        EXPECT_EQ(mesh->getSubMesh(0)->getMaterialName().rfind("Suburb/", 0), 0u);
    }
    // Each house has its layout companion and a see-through twin of its material.
    for (const char* house : {"house_a", "house_b"}) {
        EXPECT_TRUE(meshes.count(std::string(house) + "_plot.mesh")) << house;
        const std::string material =
            Ogre::MeshManager::getSingleton().load(std::string(house) + ".mesh", "Kestrun")
                ->getSubMesh(0)->getMaterialName();
        EXPECT_TRUE(Ogre::MaterialManager::getSingleton().resourceExists(material + "_transparent",
                                                                         "Kestrun"))
            << material;
    }
}
