#pragma once
#include "graphics/LightMaterialGeneratorImpl.h"

namespace Wyrmhollow {

// Light fragment programs in GLSL, compiled from "LightMaterial_ps.glsl".
class LightMaterialGeneratorGLSL : public LightMaterialGeneratorImpl
{
public:
    using LightMaterialGeneratorImpl::LightMaterialGeneratorImpl;

    Ogre::GpuProgramPtr generateFragmentShader(unsigned permutation) override;
};

} // namespace Wyrmhollow
