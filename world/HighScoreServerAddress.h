#pragma once
#include <string>

namespace Wyrmhollow {

// The base address of the high-score server, e.g. "http://host/scores.php":
// every request appends its query ("?action=...") to it directly. Empty at
// start; set by the scripts and kept for the whole process. Main thread only:
// the high-score worker receives a copy with each request.
void setHighScoreServerAddress(const std::string& address);
const std::string& getHighScoreServerAddress();

} // namespace Wyrmhollow
