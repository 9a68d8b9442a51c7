/*
 * Keeps hit-point attributes on each object and a floating text over its scene node. update turns
 * the hit points into a whole percentage and a red-to-green colour. The text is rewritten only
 * when that percentage differs from the one shown. At zero hit points or below, the text is
 * emptied and the shown number forgotten, so any later positive value is drawn again.
 */
#include "components/HealthComponent.h"

#include "core/GameObject.h"
#include "core/Utilities.h"
#include "gui/FloatingTextElement.h"
#include "gui/GUIManager.h"

#include <algorithm>

namespace Wyrmhollow {

HealthComponent::HealthComponent() : GameComponent("Health") {}

void HealthComponent::onObjectRegister(GameObject* object)
{
    object->addAttribute(AttrHitPoints, 100, false);
    object->addAttribute(AttrMaxHitPoints, 100, false);
    object->addAttribute(AttrTooltipOffset, Ogre::Vector3::ZERO, false);
    object->addAttribute(AttrTooltipOffset2D, Ogre::Vector2::ZERO, false);
    // Without a scene node there is nothing to hang the text on, so neither the text nor
    // AttrTooltipVisible is set.
    if (!object->attributeExists(AttrSceneNode))
        return;
    object->setAttribute(AttrTooltipVisible, true, false);
    GUIManager::getSingleton().createFloatingTextElement(
        object->getAttribute<Ogre::SceneNode*>(AttrSceneNode),
        object->getAttribute<Ogre::Vector3>(AttrTooltipOffset),
        object->getAttribute<Ogre::Vector2>(AttrTooltipOffset2D), "", true,
        Ogre::ColourValue::White);
}

void HealthComponent::onObjectUnregister(GameObject* object)
{
    object->removeAttribute(AttrHitPoints);
    object->removeAttribute(AttrMaxHitPoints);
    if (object->attributeExists(AttrSceneNode))
        GUIManager::getSingleton().removeFloatingTextElement(
            object->getAttribute<Ogre::SceneNode*>(AttrSceneNode));
}

int HealthComponent::percentage(int hitPoints, int maxHitPoints)
{
    if (maxHitPoints <= 0)
        return 100;
    // Widened to long long so hitPoints * 100 cannot overflow int. The division truncates: 37 of
    // 50 gives 74, and 1 of 3 gives 33.
    return static_cast<int>(static_cast<long long>(hitPoints) * 100 / maxHitPoints);
}

Ogre::ColourValue HealthComponent::colourOf(int percent)
{
    // Red stays full up to 66 and falls to 0 at 100; green is 0 up to 33 and full from 67. For
    // example, 100 gives (0, 1), 50 gives (1, 0.51) and 33 gives (1, 0).
    const float red = std::min(1.0f, float(300 - 3 * percent) / 100.0f);
    const float green = std::clamp(float((percent - 33) * 3) / 100.0f, 0.0f, 1.0f);
    return Ogre::ColourValue(red, green, 0.0f, 1.0f);
}

void HealthComponent::update(const Ogre::FrameEvent&)
{
    GUIManager& gui = GUIManager::getSingleton();
    for (GameObject* object : getRegisteredObjects()) {
        Ogre::SceneNode* node = object->attributeExists(AttrSceneNode)
                                    ? object->getAttribute<Ogre::SceneNode*>(AttrSceneNode)
                                    : nullptr;
        FloatingTextElement* text = gui.getFloatingTextElement(node);
        text->visible_ = object->getAttribute<bool>(AttrTooltipVisible);
        const int hitPoints = object->getAttribute<int>(AttrHitPoints);
        if (hitPoints <= 0) {
            // The colour stays as it was.
            text->text_.clear();
            text->shownNumber_.reset();
            continue;
        }
        const int percent = percentage(hitPoints, object->getAttribute<int>(AttrMaxHitPoints));
        // When the percentage equals the one shown, text and colour already match and nothing is
        // rebuilt.
        if (text->shownNumber_ == percent)
            continue;
        text->text_ = Ogre::UTFString(toString(percent) + "%");
        text->colour_ = colourOf(percent);
        text->shownNumber_ = percent;
    }
}

} // namespace Wyrmhollow
