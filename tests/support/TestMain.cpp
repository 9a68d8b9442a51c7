// The entry point of every test program: wires the game as start-up does
// (the nineteen components, the "Create_" caller, the interaction lists),
// so tests see the same object model the game runs on.
#include "game/GameWiring.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Wyrmhollow::installGameWiring();
    return RUN_ALL_TESTS();
}
