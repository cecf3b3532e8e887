// Writing RNG movies (the frame format and its decoder are in movie/rngframe.h).
#pragma once

#include "movie/rngframe.h"
#include "tools/kit/kitfile.h"

#include <map>
#include <string>
#include <vector>

// The operation stream that turns `prev` into `next` (both 64000 bytes, row-major). With a null
// `prev` every pixel is written (a key frame). Picks the shorter of the delta and the key frame.
KITBYTES KIT_EncodeRNGFrame(const BYTE* prev, const BYTE* next);

// Runs an operation stream onto a 320x200 picture with the given row pitch, the way the movie
// player does: pixels past the picture are not written, and a stream that runs out ends the
// frame. Returns false for a stream that ran out before an end operation (the pixels written
// up to there stay written).
bool KIT_ApplyRNGFrame(const BYTE* ops, size_t size, BYTE* pixels, int pitch);

// Builds one movie (an "rng.mkf" chunk) from full 64000-byte pictures. Frame 0 and the frames
// listed in keyFrames are written whole, so playback can start there on any screen; the others
// are deltas. Fails when a picture has the wrong size or a frame breaks the 65000-byte limits.
bool KIT_BuildRNGMovie(const std::vector<KITBYTES>& pictures, const std::vector<size_t>& keyFrames,
                       KITBYTES* movie, std::string* error);

// The compressed frames of a movie chunk; fails on a table that leaves the chunk.
bool KIT_ReadRNGMovie(const KITBYTES& movie, std::vector<KITBYTES>* frames, std::string* error);

// Plays a whole movie onto a black picture and returns the picture after each frame; fails on
// a frame the player would refuse (length, decompression). lpKeyFrames (may be null) gets the
// frames that write every pixel, whatever the picture before them (the key frames).
bool KIT_DecodeRNGMovie(const KITBYTES& movie, std::vector<KITBYTES>* pictures, std::string* error,
                        std::vector<size_t>* lpKeyFrames = nullptr);

// A movie as a folder: the files (by name) of its pictures as NNN.png (indexed, in the palette given) and
// movie.json,
// {"keys": [...]}, the frames written whole. Reading back takes the frames 0, 1, ... up to the
// first number missing; true-colour pictures need the palette.
bool KIT_MovieFolderFiles(const std::vector<KITBYTES>& pictures, const std::vector<size_t>& keyFrames,
                          const SDL_Color colors[256], std::map<std::string, KITBYTES>* files,
                          std::string* error);
bool KIT_ReadMovieFolder(const std::string& dir, const SDL_Color* palette, std::vector<KITBYTES>* pictures,
                         std::vector<size_t>* keyFrames, std::string* error);
