#pragma once
#include <string>

namespace Wyrmhollow {

// The start-up error box: writes "<title>: <text>" and a line break to
// standard error, and nothing else.
void showErrorBox(const std::string& title, const std::string& text);

} // namespace Wyrmhollow
