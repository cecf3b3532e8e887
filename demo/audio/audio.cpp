#include "demo/dataset.h"

void DEMO_AddAudio(DEMODATASET&) {}
