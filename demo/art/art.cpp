#include "demo/dataset.h"

void DEMO_AddArt(DEMODATASET&) {}
