#pragma once
#include "graphics/LightMaterialGeneratorImpl.h"

namespace Wyrmhollow {

// Light fragment programs in HLSL, compiled from "LightMaterial_ps.hlsl".
class LightMaterialGeneratorHLSL : public LightMaterialGeneratorImpl
{
public:
    using LightMaterialGeneratorImpl::LightMaterialGeneratorImpl;

    Ogre::GpuProgramPtr generateFragmentShader(unsigned permutation) override;
};

} // namespace Wyrmhollow
