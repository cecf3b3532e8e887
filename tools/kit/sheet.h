// Pictures and sprite sets as PNG files beyond one plain picture: an empty picture, the frames
// of a set on one sheet with a grid, and reading back either form.
#pragma once

#include "tools/kit/json.h"
#include "tools/kit/png.h"

#include <string>
#include <vector>

// PNG text entry: the real size of an empty picture.
constexpr const char* KIT_PNG_SIZE_KEY = "holtra-size";

// A PNG cannot be 0 pixels wide or high: such a picture (a harmless placeholder frame) is
// written as one transparent pixel with its real size in a text entry.
bool KIT_PictureToPNG(const KITIMAGE& image, const SDL_Color colors[256], KITPNG* png, std::string* error);

// A sheet holds the frames of a set in cells of one size, ten to a row, so frame 23 sits in row
// 2, column 3. Grid lines and each frame's number above its cell are drawn in an index no frame
// uses, shown magenta; they are outside every frame and ignored on the way back. The layout is
// a small JSON document kept beside the PNG (paint programs drop PNG text entries):
//   {"columns": 10, "origin": [X, Y], "pitch": [DX, DY], "frames": [[W, H], ...]}
// frame i has its top-left corner at origin + (i % columns * DX, i / columns * DY) and size W x H.
// Building fails (before allocating) when the sheet would be wider than 65535 pixels or hold
// more than KIT_MAX_PIXELS (a set may repeat one wide frame thousands of times).
bool KIT_BuildSheet(const std::vector<KITIMAGE>& frames, const SDL_Color colors[256], KITPNG* png,
                    KITJSON* layout, std::string* error);
// The frames a layout names; every frame must lie inside the sheet.
bool KIT_SplitSheet(const KITIMAGE& sheet, const KITJSON& layout, std::vector<KITIMAGE>* frames,
                    std::string* error);
// "dir/name.png" -> "dir/name.json", where a sheet's layout is kept.
std::string KIT_SheetLayoutPath(const std::string& pngPath);

// A PNG as a picture (see KIT_PNGToImage), an empty one restored from its size entry; false for
// a picture larger than a bitmap can be (65535 pixels a side). `name` is used in messages.
bool KIT_PNGFileToImage(const KITBYTES& file, const std::string& name, const SDL_Color* palette,
                        bool mapColours, KITIMAGE* image, KITPNG* png, std::string* error);
bool KIT_ReadImage(const std::string& path, const SDL_Color* palette, bool mapColours, KITIMAGE* image,
                   KITPNG* png, std::string* error);
