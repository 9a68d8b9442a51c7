#include "core/Constants.h"

namespace Wyrmhollow {

const std::string MediaArchiveName = "Core.dll";

const std::vector<CodePointRange> GuiCodePointRanges{{32, 166}};

std::string LightShaderSourceHlsl;
std::string LightShaderSourceGlsl;

std::string HighScoreServerAddress;

const std::string BlendModeExclusive = "Exclusive";
const std::string BlendModeInexclusive = "Inexclusive";

} // namespace Wyrmhollow
