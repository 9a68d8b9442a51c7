#pragma once
#include "graphics/MaterialGenerator.h"

#include <string>

namespace Ogre {
class GpuProgramParameters;
}

namespace Wyrmhollow {

// What the light programs of both languages share: the vertex programs and
// templates taken by name, the preprocessor defines of a permutation and the
// parameters every light program may declare.
class LightMaterialGeneratorImpl : public MaterialGenerator::Impl
{
public:
    explicit LightMaterialGeneratorImpl(const std::string& baseName);

    Ogre::GpuProgramPtr generateVertexShader(unsigned permutation) override;
    Ogre::GpuProgramPtr generateFragmentShader(unsigned permutation) override;
    Ogre::MaterialPtr generateTemplateMaterial(unsigned permutation) override;

    // "IS_SPECULAR=<0|1>,IS_ATTENUATED=<0|1>".
    static std::string getPreprocessorDefines(unsigned permutation);

protected:
    void setUpBaseParameters(const Ogre::GpuProgramParametersSharedPtr& params);
    // The fragment program of a permutation, created once per process under
    // base name + permutation + "_ps" from the given source.
    Ogre::GpuProgramPtr createFragmentProgram(unsigned permutation, const std::string& language,
                                              const std::string& source,
                                              const std::map<std::string, std::string>& settings);

    std::string baseName_;
};

} // namespace Wyrmhollow
