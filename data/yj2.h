// YJ_2 decompression.
#pragma once

#include "common.h"

// Expands the compressed block at Source into Destination (capacity Length bytes); returns the
// decompressed length from the block header, or a negative value on failure: -1 for a null
// source, no memory or a corrupt stream (a copy reaching before the output), -2 for a stream
// that would write past Length.
INT DecodeYJ2(LPCVOID Source, LPVOID Destination, INT Length);

// The same, for a block of SourceSize bytes: never reads past the block (missing bits read as
// zero), never writes past Length, and always terminates; a corrupt stream gives a negative result.
INT DecodeYJ2Bounded(LPCVOID Source, DWORD SourceSize, LPVOID Destination, INT Length);

// The adaptive tree of literals and match lengths. The toolkit's encoder drives the same code,
// so both sides always agree on every code.
constexpr int YJ2_SYMBOLS = 321; // 256 literals, then match lengths 3 to 67
constexpr int YJ2_NODES = 641;   // positions 0 to 640, the root at 640
constexpr int YJ2_ROOT = 640;
constexpr int YJ2_END_DISTANCE = 4095; // distance of the end marker
constexpr int YJ2_MIN_MATCH = 3;
constexpr int YJ2_MAX_MATCH = 67;

typedef struct tagYJ2TREENODE
{
    WORD weight;
    WORD value; // 0 to 320: a leaf of that symbol; above: an inner node
    WORD parent;
    WORD rgwChild[2]; // left, right
} YJ2TREENODE;

typedef struct tagYJ2TREE
{
    YJ2TREENODE rgNode[YJ2_NODES];
    WORD rgwList[YJ2_SYMBOLS]; // position of each symbol's leaf
} YJ2TREE, *LPYJ2TREE;

void YJ2_TreeInit(LPYJ2TREE lpTree);

// Counts one more occurrence of a symbol: rescales first when the root's weight has reached
// 0x8000, then moves the symbol's leaf up as the weights require.
void YJ2_TreeCount(LPYJ2TREE lpTree, int iSymbol);

// The distance prefix tables: prefix length by the low 4 bits, upper six distance bits by the
// low 8 bits of a distance code.
extern const BYTE g_rgbYJ2PrefixBits[16];
extern const BYTE g_rgbYJ2DistanceHigh[256];
