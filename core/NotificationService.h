#pragma once
#include "core/Singleton.h"
#include "core/Attribute.h"

#include <map>
#include <vector>

namespace Wyrmhollow {

class GameObject;

// Double buffer of notified attribute changes: what is notified during one
// frame is readable through hasAttributeChanged during the whole next frame.
// The component manager advances it once per frame before any component runs.
class NotificationService : public Singleton<NotificationService>
{
    friend class Singleton<NotificationService>;

public:
    using ChangeMap = std::map<GameObject*, std::vector<Attribute>*>;


    NotificationService();
    virtual ~NotificationService();

    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    void notifyAttributeChanged(GameObject* object, Attribute attribute);
    bool hasAttributeChanged(GameObject* object, Attribute attribute) const;
    void advanceFrame();

    // Drops every record of an object that is being destroyed, so an object
    // created later at the same address starts without changes.
    void forgetObject(GameObject* object);

private:
    static void freeChanges(ChangeMap* changes);

    ChangeMap* currentChanges_;
    ChangeMap* nextChanges_;
    bool armed_;
};

} // namespace Wyrmhollow
