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

    Ogre::Technique* handleSchemeNotFound(unsigned short schemeIndex,
                                          const Ogre::String& schemeName,
                                          Ogre::Material* originalMaterial,
                                          unsigned short lodIndex,
                                          const Ogre::Renderable* renderable) override;
};

} // namespace Wyrmhollow
