// Writes the skinned characters of the game as Ogre XML: for each of the hero
// and the zombie a mesh of boxes, each box bound with weight 1 to one bone,
// and a skeleton with the bones Root, Spine, Head, ArmL, ArmR, LegL, LegR and
// the animations the characters' "*_anim.xml" files name. The hero's clothes
// are meshes of the same kind on the hero's skeleton, worn over its body.
//
// Usage: charactermedia <output folder>
// The characters are modelled with +Y up. The zombie faces -Z, its right
// side at +X, so a positive turn about X swings its hanging limbs forward; it
// is then turned half round to face +Z, the forward axis its movement turns
// along. The hero faces +Z as built: its turns about X go the other way
// round (axis Xh).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Vec
{
    float x, y, z;
};

struct Bone
{
    std::string name;
    std::string parent; // empty for the root
    Vec position;       // relative to the parent
};

// A box in bind-pose model space, moved by one bone.
struct Part
{
    int bone;
    Vec min, max;
};

struct Key
{
    float time;
    Vec axis;
    float angle;
    Vec translate;
};

struct Track
{
    std::string bone;
    std::vector<Key> keys;
};

struct Animation
{
    std::string name;
    float length;
    std::vector<Track> tracks;
};

struct Character
{
    std::string name;
    std::string material;
    std::vector<Bone> bones;
    std::vector<Part> parts;
    std::vector<Animation> animations;
    std::string skeleton; // another character's skeleton, or empty: its own
};

const Vec X{1, 0, 0};
const Vec Xh{-1, 0, 0};
const Vec Z{0, 0, 1};
const Vec None{0, 0, 0};

std::string number(float value)
{
    std::ostringstream out;
    out.precision(6);
    out << value;
    return out.str();
}

std::string vec(const Vec& v)
{
    return "x=\"" + number(v.x) + "\" y=\"" + number(v.y) + "\" z=\"" + number(v.z) + "\"";
}

std::vector<Bone> skeletonBones()
{
    return {
        {"Root", "", {0, 1.0f, 0}},
        {"Spine", "Root", {0, 0.1f, 0}},
        {"Head", "Spine", {0, 0.65f, 0}},
        {"ArmL", "Spine", {-0.33f, 0.55f, 0}},
        {"ArmR", "Spine", {0.33f, 0.55f, 0}},
        {"LegL", "Root", {-0.13f, -0.05f, 0}},
        {"LegR", "Root", {0.13f, -0.05f, 0}},
    };
}

std::vector<Part> bodyParts()
{
    return {
        {0, {-0.25f, 0.9f, -0.15f}, {0.25f, 1.1f, 0.15f}},    // pelvis
        {1, {-0.25f, 1.1f, -0.15f}, {0.25f, 1.7f, 0.15f}},    // torso
        {2, {-0.15f, 1.75f, -0.15f}, {0.15f, 2.05f, 0.15f}},  // head
        {3, {-0.42f, 1.0f, -0.07f}, {-0.27f, 1.68f, 0.07f}},  // left arm
        {4, {0.27f, 1.0f, -0.07f}, {0.42f, 1.68f, 0.07f}},    // right arm
        {5, {-0.22f, 0.0f, -0.08f}, {-0.04f, 0.95f, 0.08f}},  // left leg
        {6, {0.04f, 0.0f, -0.08f}, {0.22f, 0.95f, 0.08f}},    // right leg
    };
}

// A swing of one bone about an axis: angle a at the start and the end, b halfway.
Track swing(const std::string& bone, const Vec& axis, float length, float a, float b)
{
    return {bone, {{0, axis, a, None}, {length / 2, axis, b, None}, {length, axis, a, None}}};
}

// One bone held at an angle for the whole animation.
Track hold(const std::string& bone, const Vec& axis, float length, float angle)
{
    return {bone, {{0, axis, angle, None}, {length, axis, angle, None}}};
}

Character hero()
{
    Character c{"hero", "Hero/Body", skeletonBones(), bodyParts(), {}};
    c.animations.push_back({"Idle", 2.0f,
                            {swing("Spine", Xh, 2.0f, 0.0f, 0.06f),
                             swing("ArmL", Z, 2.0f, -0.05f, -0.12f),
                             swing("ArmR", Z, 2.0f, 0.05f, 0.12f)}});
    c.animations.push_back({"Run", 0.8f,
                            {hold("Spine", Xh, 0.8f, 0.2f),
                             swing("LegL", Xh, 0.8f, 0.7f, -0.7f),
                             swing("LegR", Xh, 0.8f, -0.7f, 0.7f),
                             swing("ArmL", Xh, 0.8f, -0.6f, 0.6f),
                             swing("ArmR", Xh, 0.8f, 0.6f, -0.6f)}});
    c.animations.push_back({"WalkBackwards", 1.2f,
                            {hold("Spine", Xh, 1.2f, -0.1f),
                             swing("LegL", Xh, 1.2f, -0.4f, 0.4f),
                             swing("LegR", Xh, 1.2f, 0.4f, -0.4f)}});
    c.animations.push_back({"StrafeLeft", 0.8f,
                            {swing("LegL", Z, 0.8f, 0.0f, -0.45f),
                             swing("LegR", Z, 0.8f, -0.3f, 0.0f),
                             hold("Spine", Z, 0.8f, 0.1f)}});
    c.animations.push_back({"StrafeRight", 0.8f,
                            {swing("LegR", Z, 0.8f, 0.0f, 0.45f),
                             swing("LegL", Z, 0.8f, 0.3f, 0.0f),
                             hold("Spine", Z, 0.8f, -0.1f)}});
    // A weapon held out in the right hand, or in both hands.
    c.animations.push_back({"AimOneHand", 1.0f, {hold("ArmR", Xh, 1.0f, 1.45f)}});
    c.animations.push_back({"AimTwoHands", 1.0f,
                            {{"ArmR", {{0, Xh, 1.45f, None}, {1.0f, Xh, 1.45f, None}}},
                             {"ArmL", {{0, {-0.949f, 0.0f, 0.316f}, 1.3f, None},
                                       {1.0f, {-0.949f, 0.0f, 0.316f}, 1.3f, None}}}}});
    // Falls forward and stays down.
    c.animations.push_back({"Die", 1.2f,
                            {{"Root", {{0, Xh, 0.0f, None}, {1.2f, Xh, 1.5f, {0, -0.8f, 0.3f}}}},
                             swing("ArmL", Z, 1.2f, 0.0f, -0.6f),
                             swing("ArmR", Z, 1.2f, 0.0f, 0.6f)}});
    return c;
}

// Clothes of the hero: a cap with its peak to the front (+Z) and a jacket
// with short sleeves, each box a little larger than the body part below it.
Character cap()
{
    return {"cap", "Items/Cap", {},
            {{2, {-0.17f, 1.93f, -0.17f}, {0.17f, 2.1f, 0.17f}},
             {2, {-0.14f, 1.93f, 0.17f}, {0.14f, 1.97f, 0.3f}}},
            {}, "hero"};
}

Character jacket()
{
    return {"jacket", "Items/Jacket", {},
            {{1, {-0.27f, 1.05f, -0.17f}, {0.27f, 1.72f, 0.17f}},
             {3, {-0.44f, 1.32f, -0.09f}, {-0.25f, 1.7f, 0.09f}},
             {4, {0.25f, 1.32f, -0.09f}, {0.44f, 1.7f, 0.09f}}},
            {}, "hero"};
}

Character zombie()
{
    Character c{"zombie", "Zombie/Body", skeletonBones(), bodyParts(), {}};
    c.animations.push_back({"Idle", 3.0f,
                            {swing("Spine", X, 3.0f, 0.3f, 0.4f),
                             swing("Head", Z, 3.0f, -0.2f, 0.2f)}});
    c.animations.push_back({"Walk", 1.6f,
                            {hold("Spine", X, 1.6f, 0.35f),
                             swing("LegL", X, 1.6f, 0.35f, -0.35f),
                             swing("LegR", X, 1.6f, -0.35f, 0.35f),
                             swing("ArmL", X, 1.6f, -0.2f, 0.2f),
                             swing("ArmR", X, 1.6f, 0.2f, -0.2f)}});
    // Arms raised forward, the zombie's reach while it walks.
    c.animations.push_back({"Reach", 1.0f,
                            {swing("ArmL", X, 1.0f, 1.4f, 1.5f),
                             swing("ArmR", X, 1.0f, 1.5f, 1.4f),
                             hold("Spine", X, 1.0f, 0.2f)}});
    // Both arms raised high and slammed down.
    c.animations.push_back({"Attack", 0.6f,
                            {{"ArmL", {{0, X, 1.4f, None}, {0.2f, X, 2.6f, None}, {0.6f, X, 0.5f, None}}},
                             {"ArmR", {{0, X, 1.4f, None}, {0.2f, X, 2.6f, None}, {0.6f, X, 0.5f, None}}},
                             {"Spine", {{0, X, 0.1f, None}, {0.2f, X, -0.1f, None}, {0.6f, X, 0.5f, None}}}}});
    // Thrown back by a blow.
    c.animations.push_back({"Hit", 0.5f,
                            {hold("Spine", X, 0.5f, -0.5f), hold("Head", X, 0.5f, -0.4f)}});
    // Falls on its back and stays there.
    c.animations.push_back({"Die", 1.5f,
                            {{"Root", {{0, X, 0.0f, None}, {1.5f, X, 1.5f, {0, -0.8f, 0.3f}}}},
                             swing("ArmL", Z, 1.5f, 0.0f, -0.8f),
                             swing("ArmR", Z, 1.5f, 0.0f, 0.8f)}});
    return c;
}

// Half a turn about Y: every position, offset and rotation axis has its x
// and z negated (a rotation about a turned axis by the same angle).
Vec turned(const Vec& v)
{
    return {-v.x, v.y, -v.z};
}

Character turnedAround(Character c)
{
    for (Bone& bone : c.bones)
        bone.position = turned(bone.position);
    for (Part& part : c.parts) {
        const Vec a = turned(part.min), b = turned(part.max);
        part.min = {b.x, a.y, b.z};
        part.max = {a.x, b.y, a.z};
    }
    for (Animation& animation : c.animations)
        for (Track& track : animation.tracks)
            for (Key& key : track.keys) {
                key.axis = turned(key.axis);
                key.translate = turned(key.translate);
            }
    return c;
}

void writeMesh(const Character& c, const std::string& folder)
{
    std::ofstream out(folder + "/" + c.name + ".mesh.xml");
    const int faces = int(c.parts.size()) * 12;
    const int vertices = int(c.parts.size()) * 24;
    out << "<mesh>\n <submeshes>\n  <submesh material=\"" << c.material
        << "\" usesharedvertices=\"false\" use32bitindexes=\"false\" operationtype=\"triangle_list\">\n"
        << "   <faces count=\"" << faces << "\">\n";
    for (std::size_t p = 0; p < c.parts.size(); ++p) {
        for (int side = 0; side < 6; ++side) {
            const int v = int(p) * 24 + side * 4;
            out << "    <face v1=\"" << v << "\" v2=\"" << v + 1 << "\" v3=\"" << v + 2 << "\"/>\n"
                << "    <face v1=\"" << v << "\" v2=\"" << v + 2 << "\" v3=\"" << v + 3 << "\"/>\n";
        }
    }
    out << "   </faces>\n   <geometry vertexcount=\"" << vertices << "\">\n"
        << "    <vertexbuffer positions=\"true\" normals=\"true\">\n";
    for (const Part& part : c.parts) {
        const Vec& a = part.min;
        const Vec& b = part.max;
        // Each side counter-clockwise seen from outside.
        const Vec corners[6][4] = {
            {{b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}}, // +X
            {{a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z}, {a.x, a.y, a.z}}, // -X
            {{a.x, b.y, a.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}}, // +Y
            {{a.x, a.y, b.z}, {a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}}, // -Y
            {{a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}}, // +Z
            {{b.x, a.y, a.z}, {a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}}, // -Z
        };
        const Vec normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int side = 0; side < 6; ++side) {
            for (const Vec& corner : corners[side])
                out << "     <vertex><position " << vec(corner) << "/><normal " << vec(normals[side])
                    << "/></vertex>\n";
        }
    }
    out << "    </vertexbuffer>\n   </geometry>\n   <boneassignments>\n";
    for (std::size_t p = 0; p < c.parts.size(); ++p) {
        for (int v = 0; v < 24; ++v)
            out << "    <vertexboneassignment vertexindex=\"" << p * 24 + v << "\" boneindex=\""
                << c.parts[p].bone << "\" weight=\"1\"/>\n";
    }
    out << "   </boneassignments>\n  </submesh>\n </submeshes>\n"
        << " <skeletonlink name=\"" << (c.skeleton.empty() ? c.name : c.skeleton)
        << ".skeleton\"/>\n</mesh>\n";
}

void writeSkeleton(const Character& c, const std::string& folder)
{
    std::ofstream out(folder + "/" + c.name + ".skeleton.xml");
    out << "<skeleton>\n <bones>\n";
    for (std::size_t i = 0; i < c.bones.size(); ++i)
        out << "  <bone id=\"" << i << "\" name=\"" << c.bones[i].name << "\"><position "
            << vec(c.bones[i].position)
            << "/><rotation angle=\"0\"><axis x=\"1\" y=\"0\" z=\"0\"/></rotation></bone>\n";
    out << " </bones>\n <bonehierarchy>\n";
    for (const Bone& bone : c.bones) {
        if (!bone.parent.empty())
            out << "  <boneparent bone=\"" << bone.name << "\" parent=\"" << bone.parent << "\"/>\n";
    }
    out << " </bonehierarchy>\n <animations>\n";
    for (const Animation& animation : c.animations) {
        out << "  <animation name=\"" << animation.name << "\" length=\"" << number(animation.length)
            << "\">\n   <tracks>\n";
        for (const Track& track : animation.tracks) {
            out << "    <track bone=\"" << track.bone << "\">\n     <keyframes>\n";
            for (const Key& key : track.keys)
                out << "      <keyframe time=\"" << number(key.time) << "\"><translate "
                    << vec(key.translate) << "/><rotate angle=\"" << number(key.angle)
                    << "\"><axis " << vec(key.axis) << "/></rotate></keyframe>\n";
            out << "     </keyframes>\n    </track>\n";
        }
        out << "   </tracks>\n  </animation>\n";
    }
    out << " </animations>\n</skeleton>\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: charactermedia <output folder>\n";
        return 2;
    }
    const std::string folder = argv[1];
    for (const Character& c : {hero(), turnedAround(zombie())}) {
        writeMesh(c, folder);
        writeSkeleton(c, folder);
    }
    for (const Character& c : {cap(), jacket()})
        writeMesh(c, folder);
    return 0;
}
