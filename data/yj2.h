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
    WORD parent;
    WORD value;       // 0 to 320: a leaf of that symbol; above: an inner node
    WORD rgwChild[2]; // left, right; a leaf's lead to the spare node at YJ2_NODES
    // 16 bytes: a position indexes with a shift, and what a swap moves (value and children)
    // is one 8-byte word.
    WORD rgwUnused[3];
} YJ2TREENODE;

// The array is ordered by weight, so the positions of one weight form a block; an update trades
// places with the block's last position, its leader. rgwLeader holds it for every weight some
// position has (entries of other weights are stale); its last entry is spare. No weight
// exceeds the root's, which reaches at most 0x8000 plus one count per symbol while rescaling.
constexpr int YJ2_WEIGHTS = 0x8000 + YJ2_SYMBOLS + 2;

// The decoder's shortcut over the top of the tree: where the first YJ2_TOP_BITS bits of a code
// lead (a position, and how many of the bits the way there takes). Only a swap at a position
// whose children the shortcut follows can change it; all of them lie at or above wTopLowest,
// and a swap there marks the shortcut stale.
constexpr int YJ2_TOP_BITS = 4;

typedef struct tagYJ2TREE
{
    // Moving contents re-points their links without asking what they are: the spare node takes
    // the parent a leaf's children would get, the list's entries past the symbols the position
    // an inner node's value would.
    YJ2TREENODE rgNode[YJ2_NODES + 1];
    WORD rgwList[YJ2_NODES]; // position of each symbol's leaf
    WORD wTopLowest;
    WORD fTopStale;
    WORD rgwTop[1 << YJ2_TOP_BITS]; // position | bits taken << 12
    WORD rgwLeader[YJ2_WEIGHTS];
} YJ2TREE, *LPYJ2TREE;

// Sets the initial tree (a copy of one prepared at compile time).
void YJ2_TreeInit(LPYJ2TREE lpTree);

// Counts one more occurrence of a symbol: rescales first when the root's weight has reached
// 0x8000, then moves the symbol's leaf up as the weights require.
void YJ2_TreeCount(LPYJ2TREE lpTree, int iSymbol);

// The distance prefix tables: prefix length by the low 4 bits, upper six distance bits by the
// low 8 bits of a distance code.
extern const BYTE g_rgbYJ2PrefixBits[16];
extern const BYTE g_rgbYJ2DistanceHigh[256];
