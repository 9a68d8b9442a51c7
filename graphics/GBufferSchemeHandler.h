#pragma once
#include <OgreMaterialManager.h>

namespace Wyrmhollow {

// Gives every material a technique for the G-buffer scheme the first time it
// is drawn there: opaque materials write their albedo, specular intensity,
// normal and depth; see-through ones (blended or not writing depth) write
// nothing, so they cannot spoil the normal and depth surface. The deferred
// shading materials themselves are left alone.
class GBufferSchemeHandler : public Ogre::MaterialManager::Listener
{
public:
    static const char* const SchemeName; // "GBuffer"

    // Drops the material's G-buffer techniques, so that the next G-buffer
    // render builds them again from the material as it is now (a material
    // made see-through after its first G-buffer render stops writing there).
    static void forgetTechniques(Ogre::Material* material);

    Ogre::Technique* handleSchemeNotFound(unsigned short schemeIndex,
                                          const Ogre::String& schemeName,
                                          Ogre::Material* originalMaterial,
                                          unsigned short lodIndex,
                                          const Ogre::Renderable* renderable) override;
};

} // namespace Wyrmhollow
