#pragma once
#include <OgrePrerequisites.h>

#include <string>

namespace Wyrmhollow {

class GameObject;

// The operations scripts use to dress characters and put things in their
// hands ("equipClothing", "unEquipClothing", "equipItem", "unEquipItem",
// "reAttachEntitySceneNode" and "getBonePosition" of the script class
// GameObject). They keep no state: everything lives in the objects'
// attributes and in Ogre's scene graph. A missing attribute fails with the
// object's "Attribute <id> not found!" exception, Ogre's own failures (an
// unknown bone, a skeleton of another mesh) pass as they are; both reach the
// script as Lua errors. Nil for an object is an error naming the operation.

// Dresses the wearer in self: self's entity (AttrEntity) leaves its node,
// shares the skeleton instance of the wearer's entity, so that it follows
// the wearer's animation, and is attached to the node that carries the
// wearer's entity. Self's AttrMeshVisible becomes true (not notified).
void equipClothing(GameObject* self, GameObject* wearer);
// Takes self's entity off its node and gives it its own skeleton instance
// again; it stays detached and AttrMeshVisible is left as it is.
void unEquipClothing(GameObject* self);

// Puts the item in self's hand: the item's scene node becomes a child of
// self's node at (0, 0, 0), and the item's entity hangs on self's bone named
// by the item's AttrWeaponParentBoneName, moved by the item's
// AttrWeaponPositionOffset and turned by its AttrWeaponOrientationOffset
// when it has them. The item's AttrWeaponIdleAnimState, when present, is
// requested on self; the item's AttrMeshVisible becomes true (not notified).
void equipItem(GameObject* self, GameObject* item);
// Takes the item's entity off self's bone, removes the item's
// AttrWeaponIdleAnimState (which it must have) from self and hides the item
// (AttrMeshVisible false, not notified). The item's node stays under self's,
// moved to where the item's entity was, so that reAttachEntitySceneNode puts
// the item down at the bone's last position.
void unEquipItem(GameObject* self, GameObject* item);
// Hangs self's entity back on its own entity node (AttrEntitySceneNode),
// which goes back under self's node (AttrSceneNode). AttrPosition (not
// notified) becomes the world position the entity had: where its bone was
// when it was held, else that of self's node.
void reAttachEntitySceneNode(GameObject* self);

// The world position of a bone of self's entity: the position of the node
// the entity hangs on plus that node's orientation applied to the bone's
// position in the skeleton (the node's scale is not applied). Without an
// entity: Ogre's exception (number 0) "Tried to get bone position from an
// object which doesn't have an entity".
Ogre::Vector3 getBonePosition(GameObject* self, const std::string& boneName);

} // namespace Wyrmhollow
