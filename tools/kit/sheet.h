// Pictures and sprite sets as PNG files beyond one plain picture: an empty picture, the frames
// of a set side by side on one sheet, and reading back either form.
#pragma once

#include "tools/kit/png.h"

#include <string>
#include <vector>

// PNG text entries: the frame sizes of a sheet ("WxH WxH ..."), the real size of an empty picture.
constexpr const char* KIT_PNG_FRAMES_KEY = "holtra-frames";
constexpr const char* KIT_PNG_SIZE_KEY = "holtra-size";

// A PNG cannot be 0 pixels wide or high: such a picture (a harmless placeholder frame) is
// written as one transparent pixel with its real size in a text entry.
bool KIT_PictureToPNG(const KITIMAGE& image, const SDL_Color colors[256], KITPNG* png, std::string* error);

// Frames side by side on one row, their sizes for the text entry; false when the row would be
// wider than 65535 or hold more than KIT_MAX_PIXELS, checked before allocating (a set may repeat
// one wide frame thousands of times).
bool KIT_BuildSheet(const std::vector<KITIMAGE>& frames, KITIMAGE* lpSheet, std::string* sizes);
bool KIT_SplitSheet(const KITIMAGE& sheet, const std::string& sizes, std::vector<KITIMAGE>* frames,
                    std::string* error);

// A PNG as a picture (see KIT_PNGToImage), an empty one restored from its size entry; false for
// a picture larger than a bitmap can be (65535 pixels a side).
bool KIT_ReadImage(const std::string& path, const SDL_Color* palette, bool mapColours, KITIMAGE* image,
                   KITPNG* png, std::string* error);
