#pragma once

namespace Ogre {
class Camera;
}

namespace Wyrmhollow::Testing {

// One game's managers as a level start finds them: the scene manager of the
// camera as the game's, the nineteen components as the game wires them, the
// script host with every script of the media, the shipped hero (object 0) and
// the camera shown through the deferred shading. Destroyed in the order of
// the game's restart; the GUI manager lives on, as in the game.
class GameManagers
{
public:
    explicit GameManagers(Ogre::Camera* camera);
    ~GameManagers();
    GameManagers(const GameManagers&) = delete;
    GameManagers& operator=(const GameManagers&) = delete;
};

} // namespace Wyrmhollow::Testing
