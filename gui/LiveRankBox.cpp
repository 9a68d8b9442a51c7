/*
 * Turns the player's rank records into the HUD ranking box texts and the end screen lines. These
 * are plain computations with no drawing or shared state.
 */
#include "gui/LiveRankBox.h"

#include <string>
#include <vector>

namespace Wyrmhollow {

const Ogre::ColourValue LiveRankBox::OwnColour(0.0f, 1.0f, 1.0f, 1.0f);
const Ogre::ColourValue LiveRankBox::OwnNameColour(0.5f, 1.0f, 1.0f, 1.0f);

namespace {

std::string rankText(const LiveRankBox::Entry& entry)
{
    // For example, rank 4 and name "Ann" give "4. Ann".
    return std::to_string(entry.rank) + ". " + entry.name;
}

} // namespace

LiveRankBox LiveRankBox::compute(const Entry& current, const Entry& best,
                                 const std::vector<Entry>& rows, const std::string& playerName)
{
    LiveRankBox box;
    if (current.rank == -2)
        box.header = "No connection";
    else if (current.rank == -1)
        box.header = "Not ranked yet";
    // A negative rank leaves only the status header; the header points and all seven slots stay
    // empty.
    if (current.rank < 0)
        return box;

    box.header = std::to_string(best.rank) + ". " + best.name;
    box.headerPoints = std::to_string(best.score);

    auto placeOwn = [&](int slot) {
        box.slots[slot] = Row{rankText(current), std::to_string(current.score), OwnColour};
    };
    const int n = static_cast<int>(rows.size());
    bool ownPlaced = false;
    for (int k = 0; k < n; ++k) {
        // Rows fill slots from the bottom up, one slot lower once the player's own entry has taken
        // a place. Trace with rows of rank 12, 11, 9, 8 and current rank 10: 12 goes to slot 4, 11
        // to slot 3, 10 to slot 2, 9 to slot 1 and 8 to slot 0.
        int slot = ownPlaced ? n - k - 1 : n - k;
        // A row past slot 6 is skipped before the own-entry test, so it can never trigger placing
        // the player's own entry.
        if (slot > Slots - 1)
            continue;
        if (!ownPlaced && rows[k].rank < current.rank) {
            placeOwn(slot);
            ownPlaced = true;
            slot = n - k - 1;
        }
        const Ogre::ColourValue colour =
            rows[k].name == playerName ? OwnNameColour : Ogre::ColourValue::White;
        box.slots[slot] = Row{rankText(rows[k]), std::to_string(rows[k].score), colour};
    }
    if (!ownPlaced)
        placeOwn(0);
    return box;
}

EndScreenLines EndScreenLines::compute(const LiveRankBox::Entry& current,
                                       const LiveRankBox::Entry& best, int points)
{
    if (current.rank < 0)
        return {"You scored " + std::to_string(points) + " points.", ""};
    const std::string ranked = "You scored " + std::to_string(current.score) +
                               " points which grants you rank " + std::to_string(current.rank);
    // An equal score counts as a new record and falls through to the congratulation.
    if (current.score < best.score)
        return {ranked, "Your all time best score is " + std::to_string(best.score) + " with rank " +
                            std::to_string(best.rank)};
    return {"Congratulations, you made new record for yourself!", ranked};
}

} // namespace Wyrmhollow
