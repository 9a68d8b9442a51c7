/*
 * Caches materials and their parts per permutation. getMaterial masks the permutation three ways
 * and fetches or generates the template and both programs through the Impl. It then clones the
 * template under a bit-derived name and installs the programs on its first pass. Subclasses fill
 * the names, masks and impl_ before any call, and the destructor deletes impl_.
 */
#include "graphics/MaterialGenerator.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

namespace Wyrmhollow {

MaterialGenerator::Impl::~Impl() = default;

MaterialGenerator::~MaterialGenerator()
{
    delete impl_;
}

std::string MaterialGenerator::getMaterialName(unsigned permutation) const
{
    std::string name = materialBaseName_;
    // Example: base "B/", names {"Quad","Attenuated","Specular"} and permutation 6 give
    // "B/AttenuatedSpecular"; bits beyond the names are ignored.
    for (size_t bit = 0; bit < bitNames_.size(); ++bit) {
        if (permutation & (1u << bit))
            name += bitNames_[bit];
    }
    return name;
}

const Ogre::MaterialPtr& MaterialGenerator::getMaterial(unsigned permutation)
{
    auto cached = materials_.find(permutation);
    if (cached != materials_.end())
        return cached->second;

    // Masking lets permutations that differ only in irrelevant bits share one template or program.
    // The returned references stay valid because std::map keeps its elements in place.
    const Ogre::MaterialPtr& templateMaterial = getTemplateMaterial(permutation & templateMask_);
    const Ogre::GpuProgramPtr& vertexShader = getVertexShader(permutation & vertexMask_);
    const Ogre::GpuProgramPtr& fragmentShader = getFragmentShader(permutation & fragmentMask_);

    const std::string name = getMaterialName(permutation);

    // Materials live as long as the process, generators only as long as a
    // game: a later generator takes over the material made by an earlier one.
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
        name, templateMaterial->getGroup());
    // A material found by name keeps whatever programs it already has.
    if (!material) {
        material = templateMaterial->clone(name);
        // Only technique 0, pass 0 receives the programs, so templates must carry their lighting
        // pass there.
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        pass->setFragmentProgram(fragmentShader->getName(), true);
        pass->setVertexProgram(vertexShader->getName(), true);
    }
    return materials_[permutation] = material;
}

const Ogre::GpuProgramPtr& MaterialGenerator::getVertexShader(unsigned permutation)
{
    auto cached = vertexShaders_.find(permutation);
    if (cached != vertexShaders_.end())
        return cached->second;
    return vertexShaders_[permutation] = impl_->generateVertexShader(permutation);
}

const Ogre::GpuProgramPtr& MaterialGenerator::getFragmentShader(unsigned permutation)
{
    auto cached = fragmentShaders_.find(permutation);
    if (cached != fragmentShaders_.end())
        return cached->second;
    return fragmentShaders_[permutation] = impl_->generateFragmentShader(permutation);
}

const Ogre::MaterialPtr& MaterialGenerator::getTemplateMaterial(unsigned permutation)
{
    auto cached = templates_.find(permutation);
    if (cached != templates_.end())
        return cached->second;
    return templates_[permutation] = impl_->generateTemplateMaterial(permutation);
}

} // namespace Wyrmhollow
