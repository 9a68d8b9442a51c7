#pragma once
#include <vector>

struct lua_State;

namespace luabind {
struct scope;
}

namespace Wyrmhollow {

struct ScriptInterfaceBlock;

// The whole script interface, block by block, in registration order:
// "globals", "enum", "classes", "constants", "stdstring", "instance",
// "stringvector", "operators" (ScriptOperatorGuard.cpp).
std::vector<ScriptInterfaceBlock> standardScriptInterface();

// The pieces, one translation unit each (luabind is slow to compile).
luabind::scope bindGlobalFunctions();       // ScriptBindingsGlobals.cpp
void registerEnumTable(lua_State* state);   // ScriptBindingsEnum.cpp
luabind::scope bindCoreManagers();          // ScriptBindingsCore.cpp
luabind::scope bindGameObject();            // ScriptBindingsCore.cpp
luabind::scope bindInteractions();          // ScriptBindingsInteraction.cpp
luabind::scope bindWorldManager();          // ScriptBindingsWorld.cpp
luabind::scope bindWeatherAndSpawning();    // ScriptBindingsWorld.cpp
void fillWorldInstanceField(lua_State* state); // ScriptBindingsWorld.cpp
luabind::scope bindItems();                 // ScriptBindingsItems.cpp
luabind::scope bindInventoryComponent();    // ScriptBindingsItems.cpp
luabind::scope bindRotationTypes();         // ScriptBindingsMath.cpp
luabind::scope bindColourValue();           // ScriptBindingsMath.cpp
luabind::scope bindVectors();               // ScriptBindingsVector.cpp
void registerMathConstants(lua_State* state); // ScriptBindingsVector.cpp
luabind::scope bindEntity();                // ScriptBindingsComponents.cpp
luabind::scope bindCameraClasses();         // ScriptBindingsComponents.cpp
luabind::scope bindSceneNode();             // ScriptBindingsComponents.cpp
void fillComponentInstanceFields(lua_State* state); // ScriptBindingsComponents.cpp
luabind::scope bindPathManager();           // ScriptBindingsAI.cpp
luabind::scope bindSteering();              // ScriptBindingsSteering.cpp
luabind::scope bindMusicClasses();          // ScriptBindingsAudio.cpp
luabind::scope bindSoundList();             // ScriptBindingsAudio.cpp
luabind::scope bindAudioComponent();        // ScriptBindingsAudio.cpp
luabind::scope bindStdString();             // ScriptBindingsContainers.cpp
luabind::scope bindStringVector();          // ScriptBindingsContainers.cpp
void fillInstanceFields(lua_State* state);  // ScriptInterface.cpp
luabind::scope bindGameLoop();              // ScriptBindingsGameLoop.cpp
luabind::scope bindKeyboardControl();       // ScriptBindingsGameLoop.cpp
luabind::scope bindMouseControl();          // ScriptBindingsGameLoop.cpp
luabind::scope bindParticleTypes();         // ScriptBindingsGraphics.cpp
luabind::scope bindGraphicsManagers();      // ScriptBindingsGraphics.cpp
luabind::scope bindLights();                // ScriptBindingsGraphics.cpp
luabind::scope bindLogDisplay();            // ScriptBindingsGraphics.cpp
void fillDecalInstanceField(lua_State* state); // ScriptBindingsGraphics.cpp
void fillPostProcessAndLogInstanceFields(lua_State* state); // ScriptBindingsGraphics.cpp
luabind::scope bindScoreGlobals();          // ScriptBindingsScore.cpp
luabind::scope bindScoreClasses();          // ScriptBindingsScore.cpp
void fillScoreInstanceFields(lua_State* state); // ScriptBindingsScore.cpp

// The number of constants in the table "enum".
int enumConstantCount();

} // namespace Wyrmhollow
