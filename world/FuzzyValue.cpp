#include "world/FuzzyValue.h"

namespace Wyrmhollow::Weather {

void FuzzyValue::setValue(float value)
{
    // Written so that NaN ends up as 0 as well.
    value_ = value > 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f);
}

} // namespace Wyrmhollow::Weather
