#include "data/yj2.h"

// Placeholder until the decoder lands.
INT DecodeYJ2(LPCVOID, LPVOID, INT) { return -1; }
INT DecodeYJ2Bounded(LPCVOID, DWORD, LPVOID, INT) { return -1; }
