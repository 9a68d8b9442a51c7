/*
 * Builds simple box meshes in code through Ogre's ManualObject, with no mesh files. Each mesh's
 * name is derived from its arguments and serves as a cache key: a mesh already registered under
 * that name is returned as is, so repeated calls share one mesh.
 */
#include "tests/support/TestMeshes.h"

#include <OgreManualObject.h>
#include <OgreMeshManager.h>
#include <OgreStringConverter.h>

namespace Wyrmhollow::Testing {

namespace {

// Appends one submesh: the eight corners of an axis-aligned box, then six quads over them.
void addBox(Ogre::ManualObject& manual, const Ogre::Vector3& centre, const Ogre::Vector3& half,
            const std::string& material)
{
    manual.begin(material, Ogre::RenderOperation::OT_TRIANGLE_LIST);
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the corner index pick the sign of x, y and z. For example, corner 5
        // (binary 101) lies at (+x, -y, +z) from the centre.
        manual.position(centre + Ogre::Vector3((i & 1) ? half.x : -half.x,
                                               (i & 2) ? half.y : -half.y,
                                               (i & 4) ? half.z : -half.z));
        manual.normal(Ogre::Vector3::UNIT_Y);
    }
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        manual.quad(f[0], f[1], f[2], f[3]);
    manual.end();
}

} // namespace

std::string boxMesh(const Ogre::Vector3& halfSize, const std::string& material,
                                    const std::string& name)
{
    const std::string meshName =
        !name.empty() ? name
                      : "box_" + Ogre::StringConverter::toString(halfSize.x) + "_" +
                            Ogre::StringConverter::toString(halfSize.y) + "_" +
                            Ogre::StringConverter::toString(halfSize.z) + "_" + material + ".mesh";
    // Because only the name is checked, a caller-chosen name that matches an existing mesh returns
    // that mesh whatever size was asked for.
    if (Ogre::MeshManager::getSingleton().resourceExists(meshName))
        return meshName;
    Ogre::ManualObject manual("manual_" + meshName);
    addBox(manual, Ogre::Vector3::ZERO, halfSize, material);
    manual.convertToMesh(meshName);
    return meshName;
}

std::string twoBoxMesh(const Ogre::Vector3& offset)
{
    const std::string meshName = "twobox_" + Ogre::StringConverter::toString(offset) + ".mesh";
    if (Ogre::MeshManager::getSingleton().resourceExists(meshName))
        return meshName;
    Ogre::ManualObject manual("manual_" + meshName);
    addBox(manual, Ogre::Vector3::ZERO, Ogre::Vector3(0.5f), "BaseWhite");
    // The second begin/end pair becomes the mesh's second submesh, centred at offset.
    addBox(manual, offset, Ogre::Vector3(0.5f, 2.0f, 0.5f), "BaseWhite");
    manual.convertToMesh(meshName);
    return meshName;
}

} // namespace Wyrmhollow::Testing
