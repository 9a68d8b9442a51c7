// The sound classes for scripts: music groups and the playlist, the
// per-object sound lists and the audio component.
#include "components/AudioComponent.h"
#include "scripting/ScriptInterface.h"
#include "world/MusicGroup.h"
#include "world/PlaylistManager.h"
#include "world/SoundList.h"

#include <luabind/adopt_policy.hpp>
#include <luabind/luabind.hpp>

namespace Wyrmhollow {

namespace {

using Text = std::string;

// Each wrapper fixes one arity of an overloaded SoundList member and gives it its own address, so
// several can share one script name; luabind picks among them by the arguments the script passes.
void addInstant2(SoundList& list, Text name, Text file) { list.addInstantSound(name, file); }
void addInstant3(SoundList& list, Text name, Text file, bool loop)
{
    list.addInstantSound(name, file, loop);
}
void addDefault2(SoundList& list, Text name, Text file) { list.addSoundToDefaultQueue(name, file); }
void addDefault3(SoundList& list, Text name, Text file, bool loop)
{
    list.addSoundToDefaultQueue(name, file, loop);
}
// Here the loop switch and the play count are integers, unlike the bool loop of the three-argument
// form.
void addDefault4(SoundList& list, Text name, Text file, int loopSwitch, int plays)
{
    list.addSoundToDefaultQueue(name, file, loopSwitch, plays);
}
void addQueued3(SoundList& list, Text queue, Text name, Text file)
{
    list.addSoundToQueue(queue, name, file);
}
void addQueued4(SoundList& list, Text queue, Text name, Text file, bool loop)
{
    list.addSoundToQueue(queue, name, file, loop);
}
// With a queue name plus five more values, plays and extra are forwarded unchanged as integers.
void addQueued5(SoundList& list, Text queue, Text name, Text file, int plays, int extra)
{
    list.addSoundToQueue(queue, name, file, plays, extra);
}
void removeSound1(SoundList& list, Text name) { list.removeSound(name); }
void removeSound3(SoundList& list, Text name, bool letFinish, bool fromQueues)
{
    list.removeSound(name, letFinish, fromQueues);
}
// Without an argument, SoundList's own default for letFinish applies; with one, the script chooses
// it.
void removeAll0(SoundList& list) { list.removeAll(); }
void removeAll1(SoundList& list, bool letFinish) { list.removeAll(letFinish); }

} // namespace

// The two class registrations are joined by luabind::scope's comma operator and returned as one
// scope.
luabind::scope bindMusicClasses()
{
    using namespace luabind;
    // adopt(_2) on addGroup makes Lua give up ownership of the MusicGroup passed in, so a group
    // built with the script constructor is not freed by the collector while the playlist holds it.
    return class_<MusicGroup>("MusicGroup")
               .def(constructor<const std::string&>())
               .def("addMusic", &MusicGroup::addMusic)
               .def("getRandom", &MusicGroup::getRandom)
               .def("getDifferentRandom", &MusicGroup::getDifferentRandom)
               .def("getName", &MusicGroup::getName)
               .def("getMusicList", &MusicGroup::getMusicList),
           class_<PlaylistManager>("PlaylistManager")
               .def("addGroup", &PlaylistManager::addGroup, adopt(_2))
               .def("changeMusicGroup", &PlaylistManager::changeMusicGroup)
               .def("play", &PlaylistManager::play);
}

luabind::scope bindSoundList()
{
    using namespace luabind;
    // No constructor is registered, so scripts cannot create a SoundList; they work on lists
    // obtained elsewhere, for example through GameObject:getSoundList.
    return class_<SoundList>("SoundList")
        .def("addInstantSound", &addInstant2)
        .def("addInstantSound", &addInstant3)
        .def("addSoundToDefaultQueue", &addDefault2)
        .def("addSoundToDefaultQueue", &addDefault3)
        .def("addSoundToDefaultQueue", &addDefault4)
        .def("addSoundToQueue", &addQueued3)
        .def("addSoundToQueue", &addQueued4)
        .def("addSoundToQueue", &addQueued5)
        .def("removeSound", &removeSound1)
        .def("removeSound", &removeSound3)
        .def("removeQueue", &SoundList::removeQueue)
        .def("removeAll", &removeAll0)
        .def("removeAll", &removeAll1);
}

luabind::scope bindAudioComponent()
{
    using namespace luabind;
    // Also registered without a constructor; both methods are bound directly as member pointers.
    return class_<AudioComponent>("AudioComponent")
        .def("playSound", &AudioComponent::playSound)
        .def("stopSound", &AudioComponent::stopSound);
}

} // namespace Wyrmhollow
