// font render: a line of text drawn with the engine's built-in fonts, for previewing translations.
#include "text/font.h"
#include "tools/command.h"
#include "tools/kit/png.h"
#include "tools/kit/text.h"

#include <algorithm>
#include <vector>

namespace
{
// Colour indices of the preview: the engine's shadow is always 0.
static constexpr BYTE kBackground = 1, kText = 0x4F;

// Encodes the text line by line, measures the widest line, draws all lines on an 8-bit surface and
// copies that, enlarged, into an indexed PNG. Bad options and text that cannot be encoded are
// refused before the surface exists, so those returns have nothing to free.
int CMD_FontRender(const KITCALL& call)
{
    bool big5 = false; // the last of --gb and --big5 holds
    // Options that are neither --gb nor --big5 pass the current value through, so a --scale
    // between them changes nothing.
    for (const auto& o : call.options) big5 = o.first == "--big5" ? true : o.first == "--gb" ? false : big5;
    const std::string scaleText = call.Value("--scale", "1");
    char* end = nullptr;
    const long scaleValue = strtol(scaleText.c_str(), &end, 10);
    // The first test catches text without digits, the second trailing characters such as "2x". A
    // number too large for long is clamped by strtol and then fails the upper limit.
    if (end == scaleText.c_str() || *end != '\0' || scaleValue < 1 || scaleValue > 16)
        return CMD_Usage(call, "--scale: give 1 to 16, not '" + scaleText + "'");
    const int scale = static_cast<int>(scaleValue);
    const std::string &text = call.args[0], &out = call.args[1];

    std::vector<std::string> lines;
    // The body runs at least once, so empty text still gives one empty line, and a newline at the
    // end adds another. For "a\nb" the lines start at 0 and 2.
    for (size_t start = 0;;)
    {
        const size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start),
                    encoded, error;
        if (!(big5 ? KIT_Utf8ToBig5(line, &encoded, &error) : KIT_Utf8ToGB2312(line, &encoded, &error)))
            return CMD_Fail("TEXT: " + error);
        lines.push_back(encoded);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }

    // Widths as the drawing advances: 16 for a byte from 0x80 with its trail byte, else 8.
    int width = 0;
    for (const std::string& l : lines)
    {
        int w = 0;
        for (size_t i = 0; i < l.size(); i++)
        {
            // A high byte at the very end has no trail byte and counts as 8. One two-byte
            // character followed by "A" measures 16 + 8 = 24.
            const bool wide = static_cast<BYTE>(l[i]) >= 0x80 && i + 1 < l.size();
            w += wide ? 16 : 8;
            i += wide ? 1 : 0;
        }
        width = std::max(width, w);
    }
    constexpr int kMargin = 4;
    // For a widest line of 24 the surface is 24 + 1 + 8 = 33 wide; one line is 18 + 8 - 1 = 25
    // high, two are 43.
    const int w = width + 1 + 2 * kMargin, h = 18 * static_cast<int>(lines.size()) + 2 * kMargin - 1;
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
    if (surface == nullptr) return CMD_Fail(std::string("cannot make a surface: ") + SDL_GetError());
    // The shadow uses index 0, so the background needs an index of its own or the shadow would
    // vanish into it.
    SDL_FillRect(surface, nullptr, kBackground);
    // fIsBig5 is engine-wide state that outlives this call, so it is saved, set for the drawing
    // and put back. A return added between these steps would leave it changed.
    const BOOL oldBig5 = fIsBig5;
    fIsBig5 = big5 ? TRUE : FALSE;
    for (size_t n = 0; n < lines.size(); n++)
        QEL_DrawTextOnSurface(lines[n].c_str(), surface, QEL_XY(kMargin, kMargin + 18 * static_cast<int>(n)),
                              kText, TRUE, FALSE, nullptr);
    fIsBig5 = oldBig5;

    KITPNG png;
    png.iWidth = w * scale;
    png.iHeight = h * scale;
    png.fIndexed = true;
    // Every entry starts black, which also colours the shadow at index 0; just the background and
    // text entries are then replaced.
    png.palette.assign(256, SDL_Color{0, 0, 0, 0});
    png.palette[kBackground] = SDL_Color{40, 56, 96, 0};
    png.palette[kText] = SDL_Color{248, 244, 224, 0};
    png.paletteAlpha.assign(256, 255);
    png.pixels.resize(static_cast<size_t>(png.iWidth) * png.iHeight);
    const LPBYTE pixels = static_cast<LPBYTE>(surface->pixels);
    for (int y = 0; y < png.iHeight; y++)
        for (int x = 0; x < png.iWidth; x++)
            png.pixels[static_cast<size_t>(y) * png.iWidth + x] =
                pixels[(y / scale) * surface->pitch + x / scale];
    // The pixels are copied by now, and freeing before the write covers both its success and its
    // failure.
    SDL_FreeSurface(surface);
    std::string error;
    if (!KIT_WritePNG(out, png, &error)) return CMD_Fail(error);
    return 0;
}

const KITCOMMAND kGroup = {
    .name = "font",
    .summary = "draw text with the engine's built-in fonts (translation preview)",
};
const KITCOMMAND kRender = {
    .name = "font render",
    .args = {{"TEXT", kArgText}, {"OUT.png", kArgPreview}},
    .options = {{"--gb", nullptr, "encode TEXT as GB2312 (the default)"},
                {"--big5", nullptr, "encode TEXT as Big5"},
                {"--scale", "N", "enlarge the picture N times (1 to 16)"}},
    .summary = "draw UTF-8 text with the engine's built-in fonts into a PNG",
    .help = "  Each line of TEXT (split at newlines) is drawn 18 pixels below the last, the way dialogs\n"
            "  place their lines, in dialog colours with the drop shadow.\n",
    .run = CMD_FontRender,
};
} // namespace

CMD_REGISTER(kGroup);
CMD_REGISTER(kRender);
