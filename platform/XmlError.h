#pragma once
#include <stdexcept>
#include <string>

namespace Wyrmhollow {

// A structure error in an XML file: the file cannot be read, is not
// well-formed, or lacks an element, attribute or text its reader requires.
// what() is "<file>, row <row>: <text>".
class XmlError : public std::runtime_error
{
public:
    XmlError(const std::string& file, int row, const std::string& text);

    const std::string& file() const { return file_; }
    int row() const { return row_; }
    const std::string& text() const { return text_; }

private:
    std::string file_;
    int row_;
    std::string text_;
};

} // namespace Wyrmhollow
