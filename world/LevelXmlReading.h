#pragma once
#include "platform/XmlDocument.h"
#include "platform/XmlElement.h"

#include <cstddef>
#include <functional>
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
// The decimal real of an attribute; a missing or blank attribute gives 0.
// Any other text that is not one decimal number (a word such as "nan",
// "inf" or "abc", or a number with more text after it) and a number beyond
// MaxFileNumber in magnitude (graphics/NumberChecks.h) are refused with
// XmlError for the element's file and row.
float number(const XmlElement& element, const std::string& attribute);
// As number, and a negative number is refused too (radii, extents, ranges).
float size(const XmlElement& element, const std::string& attribute);
// The decimal whole number of an attribute from 0 to most; a missing or
// blank attribute gives 0, any other text is refused as number refuses it.
int count(const XmlElement& element, const std::string& attribute, int most);
// Runs step for one node. An Ogre exception that leaves it (a mesh group the
// content lacks, an unknown keyword) names no file: it is logged as an
// "ERROR" line with the node's file and row, then passed on unchanged.
void readNode(const XmlElement& node, const std::function<void()>& step);
// The text cut at every ";" (a final ";" adds no item).
std::vector<std::string> splitList(const std::string& text);
// A uniformly drawn index below count (count > 0), never out of range.
std::size_t randomIndex(std::size_t count);

} // namespace LevelXml

} // namespace Wyrmhollow
