#include "player/shell/Startup.h"

int main(int argc, char** argv) { return kvl::runPlayer(argc, argv); }
