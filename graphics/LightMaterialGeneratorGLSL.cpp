#include "graphics/LightMaterialGeneratorGLSL.h"

#include "graphics/LightShaderSource.h"

namespace Wyrmhollow {

namespace {
std::string glslSource; // read on first use, kept for the process
}

Ogre::GpuProgramPtr LightMaterialGeneratorGLSL::generateFragmentShader(unsigned permutation)
{
    const std::string& source = readShaderSource("LightMaterial_ps.glsl", glslSource);
    Ogre::GpuProgramPtr program = createFragmentProgram(permutation, "glsl", source, {});
    // The two G-buffer surfaces come from texture units 0 and 1.
    const Ogre::GpuProgramParametersSharedPtr& params = program->getDefaultParameters();
    params->setNamedConstant("tex0", 0);
    params->setNamedConstant("tex1", 1);
    return program;
}

} // namespace Wyrmhollow
