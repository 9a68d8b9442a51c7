/*
 * Configures the shared generator for point-light materials and picks the language-specific part
 * that builds the fragment programs.
 */
#include "graphics/LightMaterialGenerator.h"

#include "graphics/LightMaterialGeneratorGLSL.h"
#include "graphics/LightMaterialGeneratorHLSL.h"

namespace Wyrmhollow {

LightMaterialGenerator::LightMaterialGenerator(const std::string& language)
{
    // Names follow bit order, so permutation 5 yields
    // "DeferredShading/LightMaterial/QuadSpecular".
    bitNames_ = {"Quad", "Attenuated", "Specular"};
    materialBaseName_ = "DeferredShading/LightMaterial/";
    vertexMask_ = MI_QUAD;
    fragmentMask_ = MI_ATTENUATED | MI_SPECULAR;
    templateMask_ = MI_QUAD;
    if (language == "hlsl")
        impl_ = new LightMaterialGeneratorHLSL("DeferredShading/LightMaterial/hlsl/");
    else
        impl_ = new LightMaterialGeneratorGLSL("DeferredShading/LightMaterial/glsl/");
}

} // namespace Wyrmhollow
