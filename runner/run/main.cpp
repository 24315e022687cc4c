#include <cstdio>

// The runner's process entry. Until the game data loader exists it can only say so.
int main(int argc, char** argv)
{
    std::fprintf(stderr, "runner: no game data found (game.ios)\n");
    return 1;
}
