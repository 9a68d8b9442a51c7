/*
 * Keeps the address in a function-local static that is created on first use, before any caller can
 * read it.
 */
#include "world/HighScoreServerAddress.h"

namespace Wyrmhollow {

namespace {

std::string& serverAddress()
{
    static std::string address;
    return address;
}

} // namespace

void setHighScoreServerAddress(const std::string& address)
{
    serverAddress() = address;
}

const std::string& getHighScoreServerAddress()
{
    return serverAddress();
}

} // namespace Wyrmhollow
