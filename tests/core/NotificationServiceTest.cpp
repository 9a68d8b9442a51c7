/*
 * Tests NotificationService's frame-based change records. notifyAttributeChanged records an object
 * and an attribute, and hasAttributeChanged reports that pair for a limited number of frames
 * counted by advanceFrame. A service that has never advanced shows changes at once. Objects serve
 * only as keys, except in the last test, where deleting a real object must drop its records.
 */
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "tests/support/HeadlessOgre.h"

#include <gtest/gtest.h>

using namespace Wyrmhollow;

namespace {

class NotificationServiceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ObjectManager::destroySingleton();
        NotificationService::destroySingleton();
    }

    // Keys only: the service never looks at the objects.
    GameObject* const a_ = reinterpret_cast<GameObject*>(0x1000);
    GameObject* const b_ = reinterpret_cast<GameObject*>(0x2000);
};

} // namespace

TEST_F(NotificationServiceTest, ChangeIsVisibleDuringTheNextFrameOnly)
{
    // Frames begin with advanceFrame. Columns: visible during frames N, N+1, N+2.
    struct Case { const char* name; bool fresh; bool visible[3]; };
    const Case cases[] = {
        {"armed service", false, {false, true, false}},
        {"fresh service", true, {true, true, false}},
    };
    for (const Case& c : cases) {
        // Rebuilding the singleton on each pass keeps the cases apart. A fresh service shows a
        // change at once and for one more frame; an armed one shows it only during the next frame.
        NotificationService::destroySingleton();
        NotificationService& service = NotificationService::getSingleton();
        if (!c.fresh)
            service.advanceFrame(); // frame N begins
        service.notifyAttributeChanged(a_, AttrPosition);
        for (int frame = 0; frame < 3; ++frame) {
            if (frame > 0)
                service.advanceFrame();
            EXPECT_EQ(service.hasAttributeChanged(a_, AttrPosition), c.visible[frame])
                << c.name << ", frame N+" << frame;
        }
    }
}

TEST_F(NotificationServiceTest, RepeatedNotificationsReportOnceAndAgeTogether)
{
    NotificationService& service = NotificationService::getSingleton();
    service.advanceFrame();
    for (int i = 0; i < 3; ++i)
        service.notifyAttributeChanged(a_, AttrMeshName);
    service.notifyAttributeChanged(a_, AttrCameraYaw);
    service.advanceFrame();

    EXPECT_TRUE(service.hasAttributeChanged(a_, AttrMeshName));
    EXPECT_TRUE(service.hasAttributeChanged(a_, AttrCameraYaw));
    EXPECT_FALSE(service.hasAttributeChanged(a_, AttrPosition)); // entry without it
    EXPECT_FALSE(service.hasAttributeChanged(b_, AttrMeshName)); // no entry

    service.advanceFrame();
    EXPECT_FALSE(service.hasAttributeChanged(a_, AttrMeshName));
}

TEST_F(NotificationServiceTest, RecreatedServiceStartsUnarmed)
{
    NotificationService& old = NotificationService::getSingleton();
    old.advanceFrame();
    old.notifyAttributeChanged(a_, AttrPosition);
    NotificationService::destroySingleton();
    // The null pointer shows the old service and its records are gone; the new one starts unarmed
    // and shows changes at once.
    EXPECT_EQ(NotificationService::getSingletonPtr(), nullptr);

    NotificationService& service = NotificationService::getSingleton();
    EXPECT_FALSE(service.hasAttributeChanged(a_, AttrPosition)); // old records are gone
    service.notifyAttributeChanged(b_, AttrScaling);
    EXPECT_TRUE(service.hasAttributeChanged(b_, AttrScaling));
    service.advanceFrame();
    EXPECT_TRUE(service.hasAttributeChanged(b_, AttrScaling));
    service.advanceFrame();
    EXPECT_FALSE(service.hasAttributeChanged(b_, AttrScaling));
}

TEST_F(NotificationServiceTest, DestroyedObjectLeavesNoRecordsBehind)
{
    // Real objects are made here, so this test sets up HeadlessOgre as the GameObject tests do.
    Testing::HeadlessOgre ogre;
    NotificationService& service = NotificationService::getSingleton();
    ObjectManager& objects = ObjectManager::getSingleton();

    GameObject* doomed = objects.createObject();
    GameObject* survivor = objects.createObject();
    doomed->setAttribute(AttrPosition, Ogre::Vector3::ZERO, true); // readable now
    service.advanceFrame();
    doomed->setAttribute(AttrScaling, Ogre::Vector3::UNIT_SCALE, true); // readable next frame
    survivor->setAttribute(AttrPosition, Ogre::Vector3::ZERO, true);

    // Deleting the object drops both its readable record and its pending one, while the survivor's
    // pending record still surfaces after the advance; doomed is only compared as a key
    // afterwards.
    objects.deleteObject(doomed->getID(), false);
    // An object made later at the same address must not inherit these.
    EXPECT_FALSE(service.hasAttributeChanged(doomed, AttrPosition));
    service.advanceFrame();
    EXPECT_FALSE(service.hasAttributeChanged(doomed, AttrScaling));
    EXPECT_TRUE(service.hasAttributeChanged(survivor, AttrPosition));
}
