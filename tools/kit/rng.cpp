/*
 * Converts movies between full pictures and packed frames, each a list of skip, copy and fill
 * operations on pixel pairs. KIT_BuildRNGMovie encodes each picture against the one before it,
 * compresses the result and gathers the frames behind an offset table; KIT_DecodeRNGMovie plays
 * such a movie back through the engine's decoder. Frames must be decoded in order from the first,
 * because skipped pairs keep what the previous picture left on the screen. Key frames are encoded
 * without reference to an earlier picture. The folder functions store the same pictures as
 * numbered PNG files, with the key frame numbers in movie.json.
 */
#include "tools/kit/rng.h"

#include "data/bytes.h"
#include "data/yj2.h"
#include "movie/rngframe.h"
#include "tools/kit/json.h"
#include "tools/kit/sheet.h"
#include "tools/kit/yj2enc.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace
{
constexpr size_t kPairs = QEL_RNG_PIXELS / 2;
// The 16-bit operand holds the count minus one, so 0xFFFF stands for 65536 pairs.
constexpr size_t kMaxRun16 = 65536; // n16 + 1

// Appends operations to `out`, choosing the shortest opcode form for each run. Counts are in
// pairs, not bytes, and the caller adds the end mark.
struct RNGWRITER
{
    KITBYTES out;
    void Op(BYTE op) { out.push_back(op); }
    void N16(size_t n) { QEL_PutLE16(out, static_cast<WORD>(n)); }
    void Pair(const BYTE* p)
    {
        out.push_back(p[0]);
        out.push_back(p[1]);
    }

    // One pair needs a bare opcode, up to 256 a byte operand, and more a word. Skip(300) writes
    // the 16-bit form with 299, the bytes 0x2B 0x01.
    void Skip(size_t n)
    {
        while (n > 0)
        {
            const size_t m = std::min(n, kMaxRun16);
            if (m == 1)
                Op(kRNGOpSkip1);
            else if (m <= 256)
            {
                Op(kRNGOpSkip8);
                Op(static_cast<BYTE>(m - 1));
            }
            else
            {
                Op(kRNGOpSkip16);
                N16(m - 1);
            }
            n -= m;
        }
    }

    void Copy(const BYTE* pairs, size_t n)
    {
        while (n > 0)
        {
            const size_t m = std::min(n, kMaxRun16);
            // The opcodes for 1 to 5 pairs follow one another, so the count is added to the first:
            // 5 pairs give kRNGOpCopy1 + 4.
            if (m <= 5)
                Op(static_cast<BYTE>(kRNGOpCopy1 + m - 1));
            else if (m <= 256)
            {
                Op(kRNGOpCopy8);
                Op(static_cast<BYTE>(m - 1));
            }
            else
            {
                Op(kRNGOpCopy16);
                N16(m - 1);
            }
            for (size_t i = 0; i < m; i++) Pair(pairs + 2 * i);
            pairs += 2 * m;
            n -= m;
        }
    }

    void Fill(const BYTE* pair, size_t n)
    {
        while (n > 0)
        {
            const size_t m = std::min(n, kMaxRun16);
            // There is no fill form for a single pair, and copying it costs the same opcode plus
            // two bytes. Here m is 1 only when n is 1, so nothing is left to write and returning
            // is correct.
            if (m == 1)
            {
                Copy(pair, 1);
                return;
            }
            if (m <= 5)
                Op(static_cast<BYTE>(kRNGOpFill2 + m - 2));
            else if (m <= 256)
            {
                Op(kRNGOpFill8);
                Op(static_cast<BYTE>(m - 1));
            }
            else
            {
                Op(kRNGOpFill16);
                N16(m - 1);
            }
            Pair(pair);
            n -= m;
        }
    }
};

// Greedy choice per position: skip unchanged runs, fill runs of one repeated pair (two or more),
// copy everything else; a copy run goes on over a single unchanged pair or two equal pairs,
// since breaking it there would cost as much as it saves.
KITBYTES KIT_EncodeRNGGreedy(const BYTE* prev, const BYTE* next)
{
    // For each position, `same` counts the unchanged pairs starting there and `equal` the repeats
    // of the pair standing there. Filling both from the back gives every run length in one pass.
    // The extra last element is the 0 that ends runs at the edge of the picture.
    std::vector<unsigned> same(kPairs + 1, 0), equal(kPairs + 1, 0);
    for (size_t i = kPairs; i-- > 0;)
    {
        // Without a previous picture nothing counts as unchanged, so no skips are written and the
        // frame covers every pair.
        const bool fSame =
            prev != nullptr && prev[2 * i] == next[2 * i] && prev[2 * i + 1] == next[2 * i + 1];
        same[i] = fSame ? same[i + 1] + 1 : 0;
        const bool fEqualNext =
            i + 1 < kPairs && next[2 * i] == next[2 * i + 2] && next[2 * i + 1] == next[2 * i + 3];
        equal[i] = fEqualNext ? equal[i + 1] + 1 : 1;
    }
    RNGWRITER w;
    size_t i = 0;
    while (i < kPairs)
    {
        if (same[i] > 0)
        {
            w.Skip(same[i]);
            i += same[i];
        }
        else if (equal[i] >= 2)
        {
            w.Fill(next + 2 * i, equal[i]);
            i += equal[i];
        }
        else
        {
            // For pairs A B B C one copy takes 1 + 8 = 9 bytes, as do copy, fill and copy at 3
            // bytes each. With A B B B C the split still takes 9 but a single copy 11, so three
            // equal pairs end the run.
            size_t j = i + 1;
            while (j < kPairs && same[j] < 2 && equal[j] < 3) j++;
            w.Copy(next + 2 * i, j - i);
            i = j;
        }
    }
    w.Op(kRNGOpEnd);
    return w.out;
}
} // namespace

// Encodes the picture on its own and, when there is a previous one, also as a change to it, and
// keeps the smaller result. The change wins a tie. Even with `prev` given, the result can
// therefore be a frame that stands alone.
KITBYTES KIT_EncodeRNGFrame(const BYTE* prev, const BYTE* next)
{
    KITBYTES best = KIT_EncodeRNGGreedy(nullptr, next);
    if (prev != nullptr)
    {
        KITBYTES delta = KIT_EncodeRNGGreedy(prev, next);
        if (delta.size() <= best.size()) best = std::move(delta);
    }
    // A single copy of every pair is the upper bound (64004 bytes) and always fits a frame.
    if (best.size() > 4 + QEL_RNG_PIXELS)
    {
        RNGWRITER w;
        w.Copy(next, kPairs);
        w.Op(kRNGOpEnd);
        best = std::move(w.out);
    }
    return best;
}

// `pixels` must hold the picture shown before this frame, unless the frame writes every pair; the
// frame is applied on top of it.
bool KIT_ApplyRNGFrame(const BYTE* ops, size_t size, BYTE* pixels, int pitch)
{
    // The engine's player decodes the frames; a stream longer than any frame cannot be played.
    if (size > QEL_RNG_FRAME_MAX) return false;
    return QEL_RNGApplyFrame(ops, static_cast<DWORD>(size), pixels, pitch) == 0;
}

// Leaves `movie` unchanged on error. Numbers in `keyFrames` that match no picture have no effect.
bool KIT_BuildRNGMovie(const std::vector<KITBYTES>& pictures, const std::vector<size_t>& keyFrames,
                       KITBYTES* movie, std::string* error)
{
    std::vector<KITBYTES> frames;
    for (size_t k = 0; k < pictures.size(); k++)
    {
        if (pictures[k].size() != QEL_RNG_PIXELS)
        {
            *error = "picture " + std::to_string(k) + " has " + std::to_string(pictures[k].size()) +
                     " bytes, not " + std::to_string(QEL_RNG_PIXELS);
            return false;
        }
        // The first frame has no predecessor, so it is a key frame whether listed or not.
        const bool fKey = k == 0 || std::find(keyFrames.begin(), keyFrames.end(), k) != keyFrames.end();
        const KITBYTES ops = KIT_EncodeRNGFrame(fKey ? nullptr : pictures[k - 1].data(), pictures[k].data());
        KITBYTES packed = KIT_EncodeYJ2(ops);
        // Both lengths are limited: the packed one and that of the operations it unpacks to.
        if (ops.size() > QEL_RNG_FRAME_MAX || packed.empty() || packed.size() > QEL_RNG_FRAME_MAX)
        {
            *error = "frame " + std::to_string(k) + " compresses to " + std::to_string(packed.size()) +
                     " bytes, more than the player reads (" + std::to_string(QEL_RNG_FRAME_MAX) + ")";
            return false;
        }
        frames.push_back(std::move(packed));
    }
    *movie = KIT_BuildMKF(frames); // the nested table has the archive layout, relative offsets
    return true;
}

// Splits a movie into its frames, still compressed. Each frame runs from its table entry to the
// next one, so the table has one entry more than there are frames.
bool KIT_ReadRNGMovie(const KITBYTES& movie, std::vector<KITBYTES>* frames, std::string* error)
{
    frames->clear();
    const auto at = [&](size_t i) { return QEL_GetLE32(&movie[4 * i]); };
    // The size test has to come first, because at(0) already reads four bytes.
    if (movie.size() < 4 || at(0) < 4 || at(0) > movie.size())
    {
        *error = "the frame table does not fit the movie";
        return false;
    }
    // The first frame starts right behind the table, so its offset is also the table's size: 12
    // bytes are 3 entries and thus 2 frames. As that offset lies within the movie, each entry read
    // below does too.
    const size_t count = at(0) / 4 - 1;
    for (size_t k = 0; k < count; k++)
    {
        const DWORD begin = at(k), end = at(k + 1);
        if (end < begin || end > movie.size())
        {
            *error = "frame " + std::to_string(k) + " lies outside the movie";
            return false;
        }
        frames->emplace_back(movie.begin() + begin, movie.begin() + end);
    }
    return true;
}

// `pictures` receives the full screen after each frame. On an error it keeps the frames decoded so
// far. Key frames are recognised by their effect, so any frame that rewrites the whole screen is
// listed, including one that was not requested as a key when the movie was built.
bool KIT_DecodeRNGMovie(const KITBYTES& movie, std::vector<KITBYTES>* pictures, std::string* error,
                        std::vector<size_t>* lpKeyFrames)
{
    if (lpKeyFrames != nullptr) lpKeyFrames->clear();
    std::vector<KITBYTES> frames;
    if (!KIT_ReadRNGMovie(movie, &frames, error)) return false;
    pictures->clear();
    // The movie as chunk 0 of an archive in memory, played through the engine's frame reader.
    KITBYTES archive = KIT_BuildMKF({movie});
    // The stream reads directly from `archive`, which must outlive it; being declared later, `fp`
    // is closed first.
    std::unique_ptr<FILE, int (*)(FILE*)> fp(fmemopen(archive.data(), archive.size(), "rb"), fclose);
    if (!fp)
    {
        *error = "cannot open the movie in memory";
        return false;
    }
    KITBYTES screen(QEL_RNG_PIXELS, 0), other;
    for (size_t k = 0; k < frames.size(); k++)
    {
        const std::string where = "frame " + std::to_string(k) + ": ";
        // The same frame over a picture that differs in every pixel: a key frame leaves no trace of it.
        if (lpKeyFrames != nullptr)
        {
            // Has to be taken before the frame is decoded into `screen`. Any pixel the frame
            // leaves alone then still differs between the two buffers.
            other = screen;
            for (BYTE& b : other) b ^= 0xFF;
        }
        const INT r = QEL_RNGDecodeFrame(0, static_cast<UINT>(k), fp.get(), screen.data(), QEL_RNG_WIDTH);
        if (r == 0)
        {
            if (lpKeyFrames != nullptr &&
                QEL_RNGDecodeFrame(0, static_cast<UINT>(k), fp.get(), other.data(), QEL_RNG_WIDTH) == 0 &&
                other == screen)
                lpKeyFrames->push_back(k);
            pictures->push_back(screen);
            continue;
        }
        if (r == 1)
            *error = where + "the operations end without an end mark";
        else if (r == -2)
            *error = where + "does not decompress";
        else if (frames[k].empty() || frames[k].size() > QEL_RNG_FRAME_MAX)
            *error = where + "compressed length " + std::to_string(frames[k].size()) + " is outside 1.." +
                     std::to_string(QEL_RNG_FRAME_MAX);
        else
            *error = where + "cannot be read";
        return false;
    }
    return true;
}

bool KIT_MovieFolderFiles(const std::vector<KITBYTES>& pictures, const std::vector<size_t>& keyFrames,
                          const SDL_Color colors[256], std::map<std::string, KITBYTES>* files,
                          std::string* error)
{
    for (size_t k = 0; k < pictures.size(); k++)
    {
        // The empty opacity mask makes every pixel opaque.
        KITIMAGE image{QEL_RNG_WIDTH, QEL_RNG_HEIGHT, pictures[k], {}};
        KITPNG png;
        char name[32];
        // The zero padding keeps names in order up to 999.png. KIT_ReadMovieFolder goes by the
        // number, so frame 1000 may have four digits.
        snprintf(name, sizeof(name), "%03zu.png", k);
        if (!KIT_ImageToPNG(image, colors, &png, error) || !KIT_EncodePNG(png, &(*files)[name], error))
            return false;
    }
    KITJSON j = KITJSON::object();
    j["keys"] = keyFrames;
    const std::string text = KIT_FormatJson(j);
    (*files)["movie.json"] = KITBYTES(text.begin(), text.end());
    return true;
}

// Reads back what KIT_MovieFolderFiles lays out. `pictures` and `keyFrames` are cleared first and
// may be partly filled when an error is returned.
bool KIT_ReadMovieFolder(const std::string& dir, const SDL_Color* palette, std::vector<KITBYTES>* pictures,
                         std::vector<size_t>* keyFrames, std::string* error)
{
    pictures->clear();
    keyFrames->clear();
    std::map<unsigned long, std::string> files;
    if (!KIT_NumberedFiles(dir, ".png", &files, error)) return false;
    // Counts up from 0 and stops at the first missing number.
    for (unsigned long k = 0; files.count(k) != 0; k++)
    {
        KITIMAGE image;
        KITPNG png;
        if (!KIT_ReadImage(files[k], palette, false, &image, &png, error)) return false;
        if (image.iWidth != QEL_RNG_WIDTH || image.iHeight != QEL_RNG_HEIGHT)
        {
            *error = files[k] + ": a movie picture is 320x200, this is " + std::to_string(image.iWidth) +
                     "x" + std::to_string(image.iHeight);
            return false;
        }
        pictures->push_back(std::move(image.pixels));
    }
    if (pictures->empty())
    {
        *error = dir + ": no pictures (000.png, 001.png, ...)";
        return false;
    }
    // Files left over must lie beyond a gap. With 0, 1 and 3 present, two pictures were read out
    // of three files, and the message names file 3 and the missing number 2.
    if (files.size() != pictures->size())
    {
        *error = files.rbegin()->second + ": the pictures are numbered from 0 without a gap, and " +
                 std::to_string(pictures->size()) + " is missing";
        return false;
    }
    const std::string keysPath = dir + "/movie.json";
    // The key list is optional; without it `keyFrames` stays empty, and KIT_BuildRNGMovie still
    // makes frame 0 a key.
    if (KIT_FileKind(keysPath) == kFileMissing) return true;
    KITJSON j;
    if (!KIT_ReadJsonFile(keysPath, &j, error)) return false;
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array())
    {
        *error = keysPath + ": expected {\"keys\": [FRAME, ...]}";
        return false;
    }
    for (const KITJSON& k : j["keys"])
    {
        // Negative and fractional numbers fail the unsigned test, so the conversion is reached
        // only with whole numbers. Repeated entries are kept, which makes no difference to the
        // search in KIT_BuildRNGMovie.
        if (!k.is_number_unsigned() || k.get<uint64_t>() >= pictures->size())
        {
            *error = keysPath + ": " + k.dump() + " is not a frame of the movie (0 to " +
                     std::to_string(pictures->size() - 1) + ")";
            return false;
        }
        keyFrames->push_back(k.get<size_t>());
    }
    return true;
}
