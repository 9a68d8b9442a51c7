#pragma once
#include "animation/ActorDefinition.h"

#include <map>
#include <string>

namespace Wyrmhollow {

class XmlElement;

// Reads "*_anim.xml" files: root "Actors", every child an actor with the
// attribute "skeletonFile", an optional "BoneGroups" element before the
// first "State", then the states. Errors are thrown as XmlError (a
// std::runtime_error) whose what() names the file and row and whose text()
// says what is wrong, e.g. "Could not find attribute 'name' for State".
//
// A bone weight that imports a "group" resolves it against the bone groups
// of the last actor read that had "BoneGroups" (for references inside
// "BoneGroups", the previous actor's); an unknown group is an error.
class AnimationStateParser
{
public:
    AnimationStateParser() = default;
    virtual ~AnimationStateParser();

    // Reads the file from the resource group "Kestrun" and adds one entry per
    // actor under its skeleton name; an actor whose skeleton is already in
    // the map is dropped.
    void load(const std::string& fileName, std::map<std::string, ActorDefinition>& actors);
    // The same for text held in memory; fileName names it in errors.
    void loadText(const std::string& text, const std::string& fileName,
                  std::map<std::string, ActorDefinition>& actors);

    // Reads one actor into the definition and returns its skeleton name.
    std::string parseActor(const XmlElement& element, ActorDefinition& actor);
    // Reads the group elements of "BoneGroups" (an invalid element: nothing
    // to read) into the actor's groups, then makes them the current groups.
    void parseBoneGroups(const XmlElement& element, BoneGroupMap& boneGroups);
    // Reads one "State" element over the defaults already in the definition.
    void parseState(const XmlElement& element, AnimationStateDefinition& state);
    // Reads a list of bone-weight elements; a bone already in the map keeps its weight.
    void parseBoneGroup(const XmlElement& element, BoneWeightMap& bones);

private:
    BoneGroupMap currentBoneGroups_;
};

} // namespace Wyrmhollow
