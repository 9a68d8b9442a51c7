/*
 * A full-screen quad drawn with the DeferredShading/AmbientLight material. Its very large bounding
 * box and radius keep it from being culled. The constructor throws when the material is missing,
 * and the destructor frees the quad's geometry.
 */
#include "graphics/AmbientLight.h"

#include "graphics/LightGeometry.h"

#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>

namespace Wyrmhollow {

AmbientLight::AmbientLight()
{
    setRenderQueueGroup(20);
    buildFullScreenQuad(mRenderOp);
    setBoundingBox(Ogre::AxisAlignedBox(-10000, -10000, -10000, 10000, 10000, 10000));
    boundingRadius_ = 15000;
    material_ = Ogre::MaterialManager::getSingleton().getByName("DeferredShading/AmbientLight",
                                                                Ogre::RGN_AUTODETECT);
    if (!material_)
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    "Cannot find material DeferredShading/AmbientLight", "AmbientLight");
    material_->load();
}

AmbientLight::~AmbientLight()
{
    releaseGeometry(mRenderOp);
}

} // namespace Wyrmhollow
