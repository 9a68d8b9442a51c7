#pragma once

// Integer constants that scripts read by name in the table "enum" are kept in
// one list each, beside the code that uses them:
//
//   #define WH_ENUM_GAME_STATES(X) X(GAMESTATE_MAINMENU, 1) X(GAMESTATE_RUNNING, 2)
//   enum GameState : int { WH_ENUM_GAME_STATES(WH_ENUMERATOR) };
//
// The Lua name is the C++ name. The list reaches "enum" through one line in
// WH_SCRIPT_ENUM_GROUPS (scripting/ScriptEnumGroups.h); the C++ enumeration
// is generated from the same list, so the two cannot drift apart.
#define WH_ENUMERATOR(name, value) name = value,
