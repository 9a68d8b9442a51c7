/*
 * Prints start-up errors to the console; std::endl flushes the line at once.
 */
#include "platform/ErrorBox.h"

#include <iostream>

namespace Wyrmhollow {

void showErrorBox(const std::string& title, const std::string& text)
{
    std::cerr << title << ": " << text << std::endl;
}

} // namespace Wyrmhollow
