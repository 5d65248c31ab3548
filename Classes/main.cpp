// Program entry of the player.
#include <cstdio>

int main(int argc, char** argv)
{
    std::printf("Quarn player\n");
    return 0;
}
