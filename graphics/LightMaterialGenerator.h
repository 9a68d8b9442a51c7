#pragma once
#include "graphics/MaterialGenerator.h"

#include <string>

namespace Wyrmhollow {

// Materials of the deferred point lights. Permutation bits: 1 Quad (drawn as
// a full-screen quad), 2 Attenuated, 4 Specular. The template and the vertex
// program depend on Quad only, the fragment program on the other two.
class LightMaterialGenerator : public MaterialGenerator
{
public:
    enum Permutation : unsigned {
        MI_QUAD = 1,
        MI_ATTENUATED = 2,
        MI_SPECULAR = 4,
    };

    // "hlsl" selects Direct3D programs, anything else GLSL.
    explicit LightMaterialGenerator(const std::string& language);
};

} // namespace Wyrmhollow
