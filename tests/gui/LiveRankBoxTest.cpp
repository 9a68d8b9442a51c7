// The HUD's live-ranking box and the end-screen lines, computed from rank records.
#include "gui/LiveRankBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Wyrmhollow;

namespace {

using Entry = LiveRankBox::Entry;

// Builds one row per rank, named "p<rank>" and worth 1000 - rank points, so a test can rebuild the
// expected text and points of any neighbour from its rank alone: rank 7 becomes "7. p7" with
// "993".
std::vector<Entry> rowsOfRanks(const std::vector<int>& ranks)
{
    std::vector<Entry> rows;
    for (int rank : ranks)
        rows.push_back(Entry{"p" + std::to_string(rank), 1000 - rank, rank});
    return rows;
}

// One table case: a label, the player's current rank, the ranks of the other listed rows, the rank
// expected in each slot, and the index of the slot that should hold the player's own entry.
struct SlotCase
{
    const char* what;
    int rank;
    // Every case lists these in descending order while the expected slots are ascending, so the
    // expected placement does not follow the input order.
    std::vector<int> rowRanks;
    // The rank shown in each of the seven slots from the top; 0 for an empty slot.
    std::vector<int> shown;
    // Used only to tell the own slot apart from neighbour slots; an empty slot is recognised by a
    // 0 in shown first.
    int ownSlot;
};

class LiveRankSlots : public ::testing::TestWithParam<SlotCase>
{
};

// In every case the expected slots are the seven lowest ranks among the rows plus the own entry,
// in ascending order. For rank 9 with rows 15..6, that gives 6..12, and rows 13 to 15 fall off the
// end.
TEST_P(LiveRankSlots, PlacesNeighboursAndTheOwnEntryByRank)
{
    const SlotCase& c = GetParam();
    const Entry current{"me", 500, c.rank};
    const Entry best{"me", 600, 2};
    // The rows are all named "pN", so none of them matches "me", and every neighbour is expected
    // in plain white.
    const LiveRankBox box = LiveRankBox::compute(current, best, rowsOfRanks(c.rowRanks), "me");
    for (int slot = 0; slot < LiveRankBox::Slots; ++slot) {
        SCOPED_TRACE(std::string(c.what) + ", slot " + std::to_string(slot));
        const LiveRankBox::Row& row = box.slots[slot];
        // shown must hold at least LiveRankBox::Slots entries, or this reads past its end.
        const int rank = c.shown[slot];
        if (rank == 0) {
            EXPECT_EQ(row.text, "");
            EXPECT_EQ(row.points, "");
        } else if (slot == c.ownSlot) {
            EXPECT_EQ(row.text, std::to_string(rank) + ". me");
            EXPECT_EQ(row.points, "500");
            EXPECT_EQ(row.colour, LiveRankBox::OwnColour);
        } else {
            EXPECT_EQ(row.text, std::to_string(rank) + ". p" + std::to_string(rank));
            EXPECT_EQ(row.points, std::to_string(1000 - rank));
            EXPECT_EQ(row.colour, Ogre::ColourValue::White);
        }
    }
    // The header comes from the best entry (rank 2, 600 points) whatever the current rank is.
    EXPECT_EQ(box.header, "2. me");
    EXPECT_EQ(box.headerPoints, "600");
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiveRankSlots,
    ::testing::Values(
        SlotCase{"rank 7 among 10..3", 7, {10, 9, 8, 6, 5, 4, 3}, {3, 4, 5, 6, 7, 8, 9}, 4},
        SlotCase{"rank 1 above 7..2", 1, {7, 6, 5, 4, 3, 2}, {1, 2, 3, 4, 5, 6, 7}, 0},
        SlotCase{"worst rank below every row", 20, {19, 18, 17}, {17, 18, 19, 20, 0, 0, 0}, 3},
        SlotCase{"no rows", 4, {}, {4, 0, 0, 0, 0, 0, 0}, 0},
        SlotCase{"more rows than slots", 9, {15, 14, 13, 12, 11, 10, 8, 7, 6},
                 {6, 7, 8, 9, 10, 11, 12}, 3}));

// A negative current rank blanks every slot and the header points, even though rows and a ranked
// best entry are supplied. Only -2 and -1 get a message; -3 is expected to leave the header empty.
TEST(LiveRankBox, NegativeRanksShowOnlyTheHeader)
{
    struct Case
    {
        int rank;
        const char* header;
    } cases[] = {{-2, "No connection"}, {-1, "Not ranked yet"}, {-3, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        const LiveRankBox box = LiveRankBox::compute(Entry{"me", 50, c.rank}, Entry{"me", 90, 3},
                                                     rowsOfRanks({5, 4, 3}), "me");
        EXPECT_EQ(box.header, c.header);
        EXPECT_EQ(box.headerPoints, "");
        for (const LiveRankBox::Row& row : box.slots) {
            EXPECT_EQ(row.text, "");
            EXPECT_EQ(row.points, "");
        }
    }
}

// Two different colours apply here: a listed row whose name equals the player's name gets
// OwnNameColour, while the current entry gets OwnColour. The slots still follow rank order: 2, 3,
// then 4.
TEST(LiveRankBox, RowsUnderThePlayersNameAreLightCyan)
{
    std::vector<Entry> rows{{"someone", 80, 3}, {"me", 90, 2}};
    const LiveRankBox box = LiveRankBox::compute(Entry{"me", 70, 4}, Entry{"me", 90, 2}, rows, "me");
    EXPECT_EQ(box.slots[0].text, "2. me");
    EXPECT_EQ(box.slots[0].colour, LiveRankBox::OwnNameColour);
    EXPECT_EQ(box.slots[1].text, "3. someone");
    EXPECT_EQ(box.slots[1].colour, Ogre::ColourValue::White);
    EXPECT_EQ(box.slots[2].text, "4. me");
    EXPECT_EQ(box.slots[2].colour, LiveRankBox::OwnColour);
}

// Ranks -2 and -1 give only the points line, using the points argument, because those entries
// carry 0 points. When the current entry equals the best one, the congratulation comes first and
// the rank line moves to second place.
TEST(EndScreenLines, ByRankAndBestScore)
{
    struct Case
    {
        const char* what;
        Entry current, best;
        int points;
        const char* first;
        const char* second;
    } cases[] = {
        {"no connection", {"me", 0, -2}, {"me", 0, -2}, 340, "You scored 340 points.", ""},
        {"not ranked", {"me", 0, -1}, {"me", 0, -1}, 12, "You scored 12 points.", ""},
        {"below the best", {"me", 300, 9}, {"me", 700, 2}, 300,
         "You scored 300 points which grants you rank 9",
         "Your all time best score is 700 with rank 2"},
        {"new record", {"me", 800, 1}, {"me", 800, 1}, 800,
         "Congratulations, you made new record for yourself!",
         "You scored 800 points which grants you rank 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EndScreenLines lines = EndScreenLines::compute(c.current, c.best, c.points);
        EXPECT_EQ(lines.first, c.first);
        EXPECT_EQ(lines.second, c.second);
    }
}

} // namespace
