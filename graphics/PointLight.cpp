/*
 * Builds the geometry and material state of a deferred point light. Each setter stores its values
 * as a numbered custom parameter for the light's shaders and sets or clears one bit of a
 * permutation mask, and getMaterial asks the generator for the material of that mask. The geometry
 * is either a sphere around the light, whose bounds and reach come from its radius, or a
 * full-screen quad with huge fixed bounds. The constructor applies white diffuse, black specular
 * and attenuation (1, 0, 0) before building the geometry, so a new light starts with the specular
 * and attenuated bits clear.
 */
#include "graphics/PointLight.h"

#include "graphics/LightGeometry.h"
#include "graphics/LightMaterialGenerator.h"

#include <OgreCamera.h>
#include <OgreNode.h>

namespace Wyrmhollow {

PointLight::PointLight(MaterialGenerator* generator, float radius, bool fullScreenQuad)
    : fullScreenQuad_(fullScreenQuad), radius_(radius), generator_(generator)
{
    setRenderQueueGroup(24);
    setDiffuseColour(Ogre::ColourValue(1, 1, 1, 1));
    setSpecularColour(Ogre::ColourValue(0, 0, 0, 1));
    // (1, 0, 0) is exactly the combination that setAttenuation treats as unattenuated, so
    // MI_ATTENUATED starts clear.
    setAttenuation(1, 0, 0);
    setGeometry(radius, fullScreenQuad);
}

PointLight::~PointLight()
{
    releaseGeometry(mRenderOp);
}

void PointLight::setPermutationBit(unsigned bit, bool set)
{
    // Only the given bit changes: with permutation_ 0b101, clearing bit 0b100 leaves 0b001 and
    // setting 0b010 gives 0b111.
    if (set)
        permutation_ |= bit;
    else
        permutation_ &= ~bit;
}

void PointLight::setDiffuseColour(const Ogre::ColourValue& colour)
{
    setCustomParameter(1, Ogre::Vector4(colour.r, colour.g, colour.b, colour.a));
}

void PointLight::setSpecularColour(const Ogre::ColourValue& colour)
{
    setCustomParameter(2, Ogre::Vector4(colour.r, colour.g, colour.b, colour.a));
    // Only red, green and blue decide the bit; alpha is ignored, so (0, 0, 0, 0.5) still clears
    // MI_SPECULAR.
    setPermutationBit(LightMaterialGenerator::MI_SPECULAR,
                      colour.r != 0 || colour.g != 0 || colour.b != 0);
}

void PointLight::setAttenuation(float constant, float linear, float quadratic)
{
    setCustomParameter(3, Ogre::Vector4(constant, linear, quadratic, 0));
    // Any departure from (1, 0, 0) sets the bit, e.g. (1, 0.1, 0).
    setPermutationBit(LightMaterialGenerator::MI_ATTENUATED,
                      !(constant == 1 && linear == 0 && quadratic == 0));
}

void PointLight::setGeometry(float radius, bool fullScreenQuad)
{
    fullScreenQuad_ = fullScreenQuad;
    // For a quad, createRectangle overwrites radius_ with 15000, so the radius passed here is not
    // kept.
    radius_ = radius;
    if (fullScreenQuad)
        createRectangle();
    else
        createSphere(radius, 8, 8);
    setPermutationBit(LightMaterialGenerator::MI_QUAD, fullScreenQuad);
}

void PointLight::createRectangle()
{
    buildFullScreenQuad(mRenderOp);
    setBoundingBox(Ogre::AxisAlignedBox(-10000, -10000, -10000, 10000, 10000, 10000));
    // getBoundingRadius reports 15000 for every quad light, whatever radius was asked for.
    radius_ = 15000;
}

void PointLight::createSphere(float radius, int rings, int segments)
{
    // The volume's vertices lie a little beyond the radius.
    const float outer = buildSphere(mRenderOp, radius, rings, segments);
    setBoundingBox(Ogre::AxisAlignedBox(-outer, -outer, -outer, outer, outer, outer));
    radius_ = radius;
    // The light's reach for the light volume's vertex program.
    setCustomParameter(4, Ogre::Vector4(radius, 0, 0, 0));
}

const Ogre::MaterialPtr& PointLight::getMaterial() const
{
    return generator_->getMaterial(permutation_);
}

Ogre::Real PointLight::getSquaredViewDepth(const Ogre::Camera* camera) const
{
    // Quad lights and lights not attached to a node report depth 0. Otherwise the squared distance
    // is used: a camera at (0,0,10) and a node at (0,0,4) give 36.
    if (fullScreenQuad_ || !getParentNode())
        return 0;
    return (camera->getDerivedPosition() - getParentNode()->_getDerivedPosition())
        .squaredLength();
}

} // namespace Wyrmhollow
