#include "game/Startup.h"

// The command line is ignored.
int main()
{
    return Wyrmhollow::runStartup();
}
