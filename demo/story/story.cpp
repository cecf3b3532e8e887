#include "demo/dataset.h"

void DEMO_AddStory(DEMODATASET&) {}
