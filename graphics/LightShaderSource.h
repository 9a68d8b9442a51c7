#pragma once
#include <string>

namespace Wyrmhollow {

// The whole text of a shader source resource, read once per process and
// cached in the given string (empty until the first call).
const std::string& readShaderSource(const std::string& resourceName, std::string& cache);

} // namespace Wyrmhollow
