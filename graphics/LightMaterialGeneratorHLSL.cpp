#include "graphics/LightMaterialGeneratorHLSL.h"

#include "graphics/LightShaderSource.h"

namespace Wyrmhollow {

namespace {
std::string hlslSource; // read on first use, kept for the process
}

Ogre::GpuProgramPtr LightMaterialGeneratorHLSL::generateFragmentShader(unsigned permutation)
{
    const std::string& source = readShaderSource("LightMaterial_ps.hlsl", hlslSource);
    return createFragmentProgram(permutation, "hlsl", source,
                                 {{"target", "ps_2_0"}, {"entry_point", "main"}});
}

} // namespace Wyrmhollow
