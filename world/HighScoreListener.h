#pragma once
#include <string>

namespace Wyrmhollow {

// Receives the server texts the high-score component fetched: the menus
// show them. Called on the main thread from the component's update, each at
// most once per component lifetime.
class HighScoreListener
{
public:
    virtual ~HighScoreListener() = default;
    // The server's reply to the version query.
    virtual void setServerText(const std::string& text) = 0;
    // The server's message of the day.
    virtual void setMessageOfTheDay(const std::string& message) = 0;
};

} // namespace Wyrmhollow
