#pragma once
#include <OgreSimpleRenderable.h>

namespace Wyrmhollow {

class MaterialGenerator;

// A deferred point light: a sphere around the light (render queue 24) or a
// full-screen quad, drawn with the material of its permutation. Custom
// parameters: 1 diffuse colour, 2 specular colour, 3 attenuation
// (constant, linear, quadratic, 0).
class PointLight : public Ogre::SimpleRenderable
{
public:
    PointLight(MaterialGenerator* generator, float radius, bool fullScreenQuad);
    ~PointLight() override;

    void setDiffuseColour(const Ogre::ColourValue& colour);
    void setSpecularColour(const Ogre::ColourValue& colour);
    void setAttenuation(float constant, float linear, float quadratic);
    void setGeometry(float radius, bool fullScreenQuad);

    unsigned getPermutation() const { return permutation_; }
    bool isFullScreenQuad() const { return fullScreenQuad_; }

    const Ogre::MaterialPtr& getMaterial() const override;
    Ogre::Real getSquaredViewDepth(const Ogre::Camera* camera) const override;
    Ogre::Real getBoundingRadius() const override { return radius_; }

private:
    void createRectangle();
    void createSphere(float radius, int rings, int segments);
    void setPermutationBit(unsigned bit, bool set);

    bool fullScreenQuad_;
    float radius_;
    MaterialGenerator* generator_;
    unsigned permutation_ = 0;
};

} // namespace Wyrmhollow
