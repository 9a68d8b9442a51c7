/*
 * Builds the what() message from file, row and text, and also keeps each part.
 */
#include "platform/XmlError.h"

namespace Wyrmhollow {

XmlError::XmlError(const std::string& file, int row, const std::string& text)
    : std::runtime_error(file + ", row " + std::to_string(row) + ": " + text),
      file_(file), row_(row), text_(text)
{
}

} // namespace Wyrmhollow
