#pragma once
#include <OgreColourValue.h>

#include <array>
#include <string>
#include <vector>

namespace Wyrmhollow {

// The live-ranking box of the HUD as texts, computed from the player's rank
// record: a header line and seven rows, the smallest rank number at the top,
// the player's own entry among its neighbours at its rank.
class LiveRankBox
{
public:
    struct Entry
    {
        std::string name;
        int score = 0;
        int rank = -1; // -1 not ranked, -2 no connection
    };

    struct Row
    {
        std::string text;   // "<rank>. <name>"; empty when the slot is unused
        std::string points; // the score; empty when the slot is unused
        Ogre::ColourValue colour = Ogre::ColourValue::White;
    };

    static const int Slots = 7;
    static const Ogre::ColourValue OwnColour;       // cyan: the player's entry of this game
    static const Ogre::ColourValue OwnNameColour;   // light cyan: rows under the player's name

    // current: this game's entry; best: the player's best entry; rows: the
    // neighbouring ranks as the high-score client keeps them (largest rank
    // number first); playerName: the "PlayerName" setting. Rows that do not
    // fit the seven slots are left out; the order of the rows given is not
    // checked.
    static LiveRankBox compute(const Entry& current, const Entry& best,
                               const std::vector<Entry>& rows, const std::string& playerName);

    std::string header;       // "No connection", "Not ranked yet" or "<best rank>. <name>"
    std::string headerPoints; // the best score, or empty
    std::array<Row, Slots> slots;
};

// The two lines below an end screen's title for this game's entry and the
// player's best one; points are the hero's total points (shown when the
// game is not ranked).
struct EndScreenLines
{
    std::string first;
    std::string second;

    static EndScreenLines compute(const LiveRankBox::Entry& current, const LiveRankBox::Entry& best,
                                  int points);
};

} // namespace Wyrmhollow
