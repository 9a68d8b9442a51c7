/*
 * Builds G-buffer techniques lazily. When Ogre finds no technique for the "GBuffer" scheme,
 * handleSchemeNotFound adds one to the material, derived from the first pass of its default-scheme
 * technique. forgetTechniques removes those added techniques so the next request rebuilds them.
 */
#include "graphics/GBufferSchemeHandler.h"

#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

namespace Wyrmhollow {

const char* const GBufferSchemeHandler::SchemeName = "GBuffer";

void GBufferSchemeHandler::forgetTechniques(Ogre::Material* material)
{
    // Walking from the end means removing a technique never shifts one not yet visited.
    for (unsigned short i = material->getNumTechniques(); i > 0; --i) {
        if (material->getTechnique(i - 1)->getSchemeName() == SchemeName)
            material->removeTechnique(i - 1);
    }
}

Ogre::Technique* GBufferSchemeHandler::handleSchemeNotFound(unsigned short,
                                                            const Ogre::String& schemeName,
                                                            Ogre::Material* originalMaterial,
                                                            unsigned short,
                                                            const Ogre::Renderable*)
{
    // Requests for other schemes get no technique.
    if (schemeName != SchemeName)
        return nullptr;
    const std::string& name = originalMaterial->getName();
    // Materials under these prefixes get no G-buffer technique made for them.
    if (Ogre::StringUtil::startsWith(name, "DeferredShading/", false) ||
        Ogre::StringUtil::startsWith(name, "DeferredDemo/", false))
        return nullptr;

    // The technique drawn outside the G-buffer (asking for the best one here
    // would come back to this handler).
    Ogre::Technique* original = nullptr;
    for (Ogre::Technique* technique : originalMaterial->getTechniques()) {
        if (technique->getSchemeName() == Ogre::MaterialManager::DEFAULT_SCHEME_NAME) {
            original = technique;
            break;
        }
    }
    // Without a default-scheme technique that has a pass, there is nothing to copy from.
    if (!original || original->getNumPasses() == 0)
        return nullptr;
    Ogre::Pass* originalPass = original->getPass(0);

    // The technique stays on the material, so later lookups in this scheme find it without calling
    // the handler again.
    Ogre::Technique* technique = originalMaterial->createTechnique();
    technique->setSchemeName(SchemeName);
    Ogre::Pass* pass = technique->createPass();
    pass->setCullingMode(originalPass->getCullingMode());
    pass->setLightingEnabled(false);
    // A blended pass, or one that does not write depth, writes neither colour nor depth in the
    // G-buffer.
    if (originalPass->isTransparent() || !originalPass->getDepthWriteEnabled()) {
        pass->setColourWriteEnabled(false);
        pass->setDepthWriteEnabled(false);
        return technique;
    }

    // Diffuse and specular are copied from the original pass, and the G-buffer programs write them
    // out with the normal and depth.
    pass->setDiffuse(originalPass->getDiffuse());
    pass->setSpecular(originalPass->getSpecular());
    pass->setVertexProgram("DeferredShading/GBuffer/vs");
    Ogre::TextureUnitState* originalUnit =
        originalPass->getNumTextureUnitStates() > 0 ? originalPass->getTextureUnitState(0)
                                                    : nullptr;
    // If the first texture unit names a texture, the textured program is used with that texture
    // and its addressing mode; otherwise the untextured program is used.
    if (originalUnit && !originalUnit->getTextureName().empty()) {
        pass->setFragmentProgram("DeferredShading/GBuffer/ps_tex");
        Ogre::TextureUnitState* unit = pass->createTextureUnitState(originalUnit->getTextureName());
        unit->setTextureAddressingMode(originalUnit->getTextureAddressingMode());
    } else {
        pass->setFragmentProgram("DeferredShading/GBuffer/ps");
    }
    return technique;
}

} // namespace Wyrmhollow
