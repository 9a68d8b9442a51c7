/*
 * Defines the shared text constants and the single GUI code-point range declared in the header.
 */
#include "core/Constants.h"

namespace Wyrmhollow {

const std::string MediaArchiveName = "Core.dll";

const std::vector<CodePointRange> GuiCodePointRanges{{32, 166}};

const std::string BlendModeExclusive = "Exclusive";
const std::string BlendModeInexclusive = "Inexclusive";

} // namespace Wyrmhollow
