// Figures for the sound layer: the cost of one shot (an instant sound added
// to an object's list and started in the next frame, the decoded file taken
// from the cache), what 10,000 shots leave behind (scene nodes, sources,
// sounds), what happens when sources run out, and the longest time one
// frame spent refilling music streams. Runs OpenAL's loopback device, so the
// mixing work is real and deterministic.
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "platform/Sound.h"
#include "platform/SoundManager.h"
#include "tests/audio/AudioFixture.h"
#include "world/SoundList.h"

#include <OgreFrameListener.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace Wyrmhollow;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

size_t nodesBelow(Ogre::Node* node)
{
    size_t count = 1;
    for (Ogre::Node* child : node->getChildren())
        count += nodesBelow(child);
    return count;
}

size_t sceneNodes(Ogre::SceneManager* scene)
{
    return nodesBelow(scene->getRootSceneNode());
}

void frame(SoundList& list, float dt)
{
    SoundManager::getSingleton().update(dt);
    Ogre::FrameEvent evt;
    evt.timeSinceLastFrame = dt;
    list.update(evt);
}

} // namespace

int main()
{
    Testing::AudioFixture audio(SoundManager::Mode::Loopback);
    std::printf("sound mode: %s\n",
                audio.sounds().getMode() == SoundManager::Mode::Loopback ? "OpenAL loopback"
                                                                         : "silent");
    GameObject* shooter = ObjectManager::getSingleton().createObject();
    shooter->setAttribute(AttrSceneNode,
                          audio.scene()->getRootSceneNode()->createChildSceneNode(), false);
    SoundList list(shooter);

    // createSound alone, the file's decoded data already cached.
    audio.sounds().destroySound(audio.sounds().createSound(audio.scene(), "warm", "shot.ogg"));
    std::vector<double> creates;
    for (int i = 0; i < 2000; ++i) {
        auto start = Clock::now();
        Sound* sound = audio.sounds().createSound(audio.scene(), "c" + std::to_string(i), "shot.ogg");
        creates.push_back(msSince(start));
        audio.sounds().destroySound(sound);
    }
    std::printf("createSound with the cache: median %.2f us\n", 1000.0 * median(creates));

    // 10,000 shots, one per 60 Hz frame; each shot lasts 0.25 s.
    const size_t nodesBefore = sceneNodes(audio.scene());
    std::vector<double> shots;
    int mostSources = 0;
    for (int i = 0; i < 10000; ++i) {
        auto start = Clock::now();
        list.addInstantSound("shot", "shot.ogg");
        frame(list, 1.0f / 60.0f);
        shots.push_back(msSince(start));
        mostSources = std::max(mostSources, audio.sounds().getSourcesInUse());
    }
    std::printf("shot (add + the frame that starts it): median %.4f ms\n", median(shots));
    std::printf("during 10,000 shots: at most %d sources, %zu extra scene nodes at the end "
                "(%zu playing sounds)\n",
                mostSources, sceneNodes(audio.scene()) - nodesBefore,
                audio.sounds().getSoundCount());
    for (int i = 0; i < 30; ++i)
        frame(list, 1.0f / 60.0f);
    std::printf("after the last shot ended: %zu extra scene nodes, %d sources, %zu sounds\n",
                sceneNodes(audio.scene()) - nodesBefore, audio.sounds().getSourcesInUse(),
                audio.sounds().getSoundCount());

    // Sources running out: 100 shots in one frame.
    for (int i = 0; i < 100; ++i)
        list.addInstantSound("burst", "growl.ogg");
    frame(list, 1.0f / 60.0f);
    int heard = 0;
    for (auto& started : list.getStartedSounds()) {
        Sound* sound = audio.sounds().getSound(started.second->uniqueName);
        heard += sound && sound->isPlaying();
    }
    std::printf("100 shots in one frame: %d play, %zu dropped (max %d sources)\n", heard,
                100 - size_t(heard), SoundManager::MaxSources);
    for (int i = 0; i < 90; ++i)
        frame(list, 1.0f / 60.0f);

    // Music streams: three at once for 30 s of 60 Hz frames, then a level-load
    // frame of 1.5 s.
    for (const char* track : {"music_night.ogg", "music_wave.ogg", "music_dawn.ogg"}) {
        Sound* music = audio.sounds().createSound(nullptr, track, track, true, true);
        music->play();
    }
    std::vector<double> frames;
    for (int i = 0; i < 1800; ++i) {
        auto start = Clock::now();
        audio.sounds().update(1.0f / 60.0f);
        frames.push_back(msSince(start));
    }
    std::printf("3 music streams, 60 Hz frame (mixing included): median %.4f ms\n",
                median(frames));
    auto start = Clock::now();
    audio.sounds().update(1.5f);
    std::printf("one 1.5 s level-load frame (mixing included): %.3f ms\n", msSince(start));
    std::printf("longest time one frame spent refilling streams: %.3f ms\n",
                audio.sounds().getLongestStreamRefill());
    return 0;
}
