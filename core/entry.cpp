// Process entry of the three programs. On Windows SDL's own wrapper calls SDL_main; elsewhere
// the arguments and standard streams are the process's own.
#include "core/main.h"

int main(int argc, char* argv[]) { return SDL_main(argc, argv); }
