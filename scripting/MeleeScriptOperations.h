#pragma once

namespace Wyrmhollow {

class GameObject;

// The melee helpers of the scripts (the globals "attackMelee" and
// "AttackZombiesInQueryRadius"). They read the nearest-object table that
// physics sensing keeps under AttrNearestGameObjects and queue "Attack"
// interactions; an entry whose object was deleted since the table was built
// is skipped. A missing attribute fails with the object's "Attribute <id>
// not found!" exception; nil for an object is an error naming the helper.

// Queues ("Attack" from source on each enemy) on the source's interaction
// list for every enemy of the attacker's table (OBJECT_ZOMBIE), nearest
// first, whose AttrPosition lies in or on the sphere of radius range / 2 in
// front of the attacker: its centre is range / 2 along the attacker's facing
// (AttrEntityOrientation times unit Z) from AttrPosition, moved by -0.2 in x
// and z, at the fixed height 1.0. The fourth number is not used.
void attackMelee(GameObject* attacker, GameObject* source, float range, float unused);

// Queues "Attack" from self on the nearest hero and on the nearest enemy of
// self's table; that enemy leaves the table, so that a second call before
// the table is rebuilt attacks the next one.
void attackZombiesInQueryRadius(GameObject* self);

} // namespace Wyrmhollow
