#pragma once
#include <OgreGpuProgram.h>
#include <OgreMaterial.h>

#include <map>
#include <string>
#include <vector>

namespace Wyrmhollow {

// Makes materials on demand from a permutation of feature bits: each
// combination gets its own material, cloned from a template and given a vertex
// and a fragment program, all cached. Which bits matter for the template and
// for each program is given by three masks.
class MaterialGenerator
{
public:
    // Produces the parts of a material for a masked permutation.
    class Impl
    {
    public:
        virtual ~Impl();
        virtual Ogre::GpuProgramPtr generateVertexShader(unsigned permutation) = 0;
        virtual Ogre::GpuProgramPtr generateFragmentShader(unsigned permutation) = 0;
        virtual Ogre::MaterialPtr generateTemplateMaterial(unsigned permutation) = 0;
    };

    virtual ~MaterialGenerator();

    const Ogre::MaterialPtr& getMaterial(unsigned permutation);
    // The name of the material of a permutation: the base name followed by
    // the names of its set bits, in bit order.
    std::string getMaterialName(unsigned permutation) const;

protected:
    MaterialGenerator() = default;

    std::string materialBaseName_;
    std::vector<std::string> bitNames_;
    unsigned vertexMask_ = 0;
    unsigned fragmentMask_ = 0;
    unsigned templateMask_ = 0;
    Impl* impl_ = nullptr;

private:
    const Ogre::GpuProgramPtr& getVertexShader(unsigned permutation);
    const Ogre::GpuProgramPtr& getFragmentShader(unsigned permutation);
    const Ogre::MaterialPtr& getTemplateMaterial(unsigned permutation);

    std::map<unsigned, Ogre::GpuProgramPtr> vertexShaders_;
    std::map<unsigned, Ogre::GpuProgramPtr> fragmentShaders_;
    std::map<unsigned, Ogre::MaterialPtr> templates_;
    std::map<unsigned, Ogre::MaterialPtr> materials_;
};

} // namespace Wyrmhollow
