#pragma once
#include <OgreMaterial.h>
#include <OgreSimpleRenderable.h>

namespace Wyrmhollow {

// The full-screen ambient pass of the deferred lights (render queue 20) with
// the material "DeferredShading/AmbientLight".
class AmbientLight : public Ogre::SimpleRenderable
{
public:
    AmbientLight();
    ~AmbientLight() override;

    const Ogre::MaterialPtr& getMaterial() const override { return material_; }
    Ogre::Real getSquaredViewDepth(const Ogre::Camera*) const override { return 0; }
    Ogre::Real getBoundingRadius() const override { return boundingRadius_; }

private:
    float boundingRadius_;
    Ogre::MaterialPtr material_;
};

} // namespace Wyrmhollow
