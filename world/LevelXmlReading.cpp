/*
 * Shared reading steps for the content and level files: opening a resource as XML, listing its
 * nodes, turning attributes into checked numbers, tagging errors with a node's place, and cutting
 * lists. Each numeric reader gives 0 for a missing or blank attribute and refuses bad text through
 * the element's fail, so the error carries file and row.
 */
#include "world/LevelXmlReading.h"

#include "core/Exceptions.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "graphics/NumberChecks.h"

#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreMath.h>
#include <OgreResourceGroupManager.h>

#include <algorithm>
#include <cmath>

namespace Wyrmhollow::LevelXml {

XmlDocument open(const std::string& fileName, const std::string& source)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // Group and file are checked first, so a missing one, or an empty name, gives the "Could not
    // find file" message under the caller's source.
    if (fileName.empty() || !groups.resourceGroupExists("Kestrun") ||
        !groups.resourceExists("Kestrun", fileName))
        throwOgreException(0, "Could not find file " + fileName, source);
    Ogre::DataStreamPtr stream = groups.openResource(fileName, "Kestrun");
    return XmlDocument::parse(stream->getAsString(), fileName);
}

std::vector<XmlElement> nodes(const XmlDocument& document)
{
    XmlElement list = document.root("scene").firstChild("nodes");
    // Only the check counts here; its result is dropped and the "node" children are fetched by
    // name.
    list.requireChildren();
    return list.children("node");
}

namespace {

// Left out of a file or left blank: the files read such numbers as 0.
bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

float number(const XmlElement& element, const std::string& attribute)
{
    const std::string text = element.attribute(attribute);
    if (isBlank(text))
        return 0.0f;
    float value = 0.0f;
    // Text that parses but lies beyond MaxFileNumber in magnitude is refused too; the message
    // shows the bound as a whole number.
    if (!fromString(text, value) || !isSaneNumber(value))
        element.fail("'" + attribute + "' is " + text + ", not a number from " +
                     toString(-static_cast<int>(MaxFileNumber)) + " to " +
                     toString(static_cast<int>(MaxFileNumber)));
    return value;
}

float size(const XmlElement& element, const std::string& attribute)
{
    const float value = number(element, attribute);
    if (value < 0.0f)
        element.fail("'" + attribute + "' is " + element.attribute(attribute) +
                     ", not a number >= 0");
    return value;
}

int count(const XmlElement& element, const std::string& attribute, int most)
{
    const std::string text = element.attribute(attribute);
    if (isBlank(text))
        return 0;
    int value = 0;
    if (!fromString(text, value) || value < 0 || value > most)
        element.fail("'" + attribute + "' is " + text + ", not a whole number from 0 to " +
                     toString(most));
    return value;
}

void readNode(const XmlElement& node, const std::function<void()>& step)
{
    try {
        step();
    } catch (const Ogre::Exception& e) {
        writeProgramLog("ERROR: " + node.file() + " row " + std::to_string(node.row()) + ": " +
                        e.getDescription());
        // A bare throw passes on the original exception object, so callers still see its own type
        // and text.
        throw;
    }
}

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(';', start);
        if (end == std::string::npos) {
            items.push_back(text.substr(start));
            break;
        }
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The loop never runs for an empty text, so this gives it one empty item; "a;;b" gives "a",
    // "", "b".
    if (text.empty())
        items.push_back("");
    return items;
}

std::size_t randomIndex(std::size_t count)
{
    if (count == 0)
        return 0;
    // The upper end sits just below count, so truncation gives 0 to count-1; with count 3 a draw
    // of 2.9999 becomes 2.
    const float drawn = Ogre::Math::RangeRandom(0.0f, static_cast<float>(count) - 0.0001f);
    // Converting a negative or NaN float to size_t is undefined, so such a draw, and 0 itself,
    // give index 0 directly.
    if (!(drawn > 0.0f))
        return 0;
    return std::min(static_cast<std::size_t>(drawn), count - 1);
}

} // namespace Wyrmhollow::LevelXml
