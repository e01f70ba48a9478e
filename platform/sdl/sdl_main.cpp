// The Linux program's entry point.
#include "app/setup.h"

int main()
{
    return RunGame(nullptr, 0);
}
