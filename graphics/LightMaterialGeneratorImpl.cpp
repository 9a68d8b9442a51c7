/*
 * Builds the parts of light materials common to both shader languages. Vertex programs and
 * template materials are looked up by name, chosen by the Quad bit alone. Fragment programs are
 * made by the language subclasses through createFragmentProgram. It compiles the given source with
 * the permutation's defines and binds the light's auto parameters via setUpBaseParameters.
 */
#include "graphics/LightMaterialGeneratorImpl.h"

#include "graphics/LightMaterialGenerator.h"

#include <OgreException.h>
#include <OgreHighLevelGpuProgram.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>

namespace Wyrmhollow {

LightMaterialGeneratorImpl::LightMaterialGeneratorImpl(const std::string& baseName)
    : baseName_(baseName)
{
}

Ogre::GpuProgramPtr LightMaterialGeneratorImpl::generateVertexShader(unsigned permutation)
{
    // The quad uses the generic post vertex program; volumes use the light-specific one.
    const char* name = (permutation & LightMaterialGenerator::MI_QUAD)
                           ? "DeferredShading/post/vs"
                           : "DeferredShading/post/LightMaterial_vs";
    Ogre::GpuProgramPtr program = Ogre::HighLevelGpuProgramManager::getSingleton().getByName(
        name, Ogre::RGN_AUTODETECT);
    // A failed lookup raises ERR_ITEM_NOT_FOUND naming the program, so generation stops instead of
    // returning a null program.
    if (!program)
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    std::string("Cannot find vertex program ") + name,
                    "LightMaterialGeneratorImpl");
    return program;
}

Ogre::GpuProgramPtr LightMaterialGeneratorImpl::generateFragmentShader(unsigned)
{
    // Gives an empty program; the language subclasses override this to supply a real one.
    return Ogre::GpuProgramPtr();
}

Ogre::MaterialPtr LightMaterialGeneratorImpl::generateTemplateMaterial(unsigned permutation)
{
    const char* name = (permutation & LightMaterialGenerator::MI_QUAD)
                           ? "DeferredShading/LightMaterialQuad"
                           : "DeferredShading/LightMaterial";
    Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
    if (!material)
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    std::string("Cannot find material ") + name, "LightMaterialGeneratorImpl");
    return material;
}

std::string LightMaterialGeneratorImpl::getPreprocessorDefines(unsigned permutation)
{
    // Example: permutation 6 (Attenuated and Specular) gives "IS_SPECULAR=1,IS_ATTENUATED=1"; the
    // Quad bit has no define.
    std::string defines =
        (permutation & LightMaterialGenerator::MI_SPECULAR) ? "IS_SPECULAR=1," : "IS_SPECULAR=0,";
    defines += (permutation & LightMaterialGenerator::MI_ATTENUATED) ? "IS_ATTENUATED=1"
                                                                     : "IS_ATTENUATED=0";
    return defines;
}

void LightMaterialGeneratorImpl::setUpBaseParameters(
    const Ogre::GpuProgramParametersSharedPtr& params)
{
    using Ogre::GpuProgramParameters;
    struct AutoParameter {
        const char* name;
        GpuProgramParameters::AutoConstantType type;
        size_t data;
    };
    // Custom entries carry an index that Ogre hands to the renderable's custom parameter lookup: 1
    // diffuse, 2 specular, 3 falloff.
    static const AutoParameter parameters[] = {
        {"worldView", GpuProgramParameters::ACT_WORLDVIEW_MATRIX, 0},
        {"invProj", GpuProgramParameters::ACT_INVERSE_PROJECTION_MATRIX, 0},
        {"lightDiffuseColor", GpuProgramParameters::ACT_CUSTOM, 1},
        {"lightSpecularColor", GpuProgramParameters::ACT_CUSTOM, 2},
        {"lightFalloff", GpuProgramParameters::ACT_CUSTOM, 3},
        {"renderTargetFlipping", GpuProgramParameters::ACT_RENDER_TARGET_FLIPPING, 0},
    };
    for (const AutoParameter& parameter : parameters) {
        // Binds only the parameters the program declares, so a permutation whose shader leaves one
        // out does not get it set.
        if (params->_findNamedConstantDefinition(parameter.name))
            params->setNamedAutoConstant(parameter.name, parameter.type, parameter.data);
    }
}

Ogre::GpuProgramPtr LightMaterialGeneratorImpl::createFragmentProgram(
    unsigned permutation, const std::string& language, const std::string& source,
    const std::map<std::string, std::string>& settings)
{
    auto& manager = Ogre::HighLevelGpuProgramManager::getSingleton();
    // Example: base "DeferredShading/LightMaterial/glsl/" and permutation 6 give
    // "DeferredShading/LightMaterial/glsl/6_ps".
    const std::string name = baseName_ + std::to_string(permutation) + "_ps";
    // Programs live as long as the process; a later game finds them made.
    Ogre::HighLevelGpuProgramPtr program = manager.getByName(name, "General");
    // A program found already is returned as it is, without resetting its source, settings or
    // parameters.
    if (program)
        return program;
    program = manager.createProgram(name, "General", language, Ogre::GPT_FRAGMENT_PROGRAM);
    program->setSource(source);
    for (const auto& setting : settings)
        program->setParameter(setting.first, setting.second);
    // Set after the caller's settings, so a "preprocessor_defines" entry in settings is
    // overridden.
    program->setParameter("preprocessor_defines", getPreprocessorDefines(permutation));
    setUpBaseParameters(program->getDefaultParameters());
    return program;
}

} // namespace Wyrmhollow
