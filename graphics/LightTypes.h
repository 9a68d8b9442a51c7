#pragma once
#include <OgreLight.h>

// Ogre's light types; scripts read them as "Light::LT_POINT" and so on.
// Scripts read these constants in the table "enum" (see core/ScriptEnum.h).
#define WH_ENUM_LIGHT_TYPES(X) \
    X(LT_POINT, Ogre::Light::LT_POINT) \
    X(LT_DIRECTIONAL, Ogre::Light::LT_DIRECTIONAL) \
    X(LT_SPOTLIGHT, Ogre::Light::LT_SPOTLIGHT)

