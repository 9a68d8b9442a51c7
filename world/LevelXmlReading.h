#pragma once
#include "platform/XmlDocument.h"
#include "platform/XmlElement.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Wyrmhollow {

// Shared steps of the level and content readers.
namespace LevelXml {

// Reads the resource of that exact name from the group "Kestrun" and parses
// it. Throws Ogre's exception "Could not find file <name>" with the given
// source when it is not there, XmlError (file, row, text) for unreadable XML.
XmlDocument open(const std::string& fileName, const std::string& source);
// The "node" elements of "scene"/"nodes", in document order. Throws XmlError
// when "scene" or "nodes" is missing or "nodes" has no child element.
std::vector<XmlElement> nodes(const XmlDocument& document);
// A decimal real; unreadable or non-finite text gives 0.
float real(const std::string& text);
// The text cut at every ";" (a final ";" adds no item).
std::vector<std::string> splitList(const std::string& text);
// A uniformly drawn index below count (count > 0), never out of range.
std::size_t randomIndex(std::size_t count);

} // namespace LevelXml

} // namespace Wyrmhollow
