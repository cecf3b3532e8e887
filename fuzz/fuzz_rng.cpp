// RNG frames and movies from any bytes: the frame decoder stays inside the picture and ends,
// the movie reader refuses what it cannot play, the engine's reader takes the bytes as a whole
// "rng.mkf", and the writer's frames decode back exactly.
#include "movie/rngplay.h"
#include "tools/kit/rng.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KITBYTES screen(QEL_RNG_PIXELS);
    KIT_ApplyRNGFrame(data, size, screen.data(), QEL_RNG_WIDTH);

    std::vector<KITBYTES> pictures;
    std::string error;
    KIT_DecodeRNGMovie(KITBYTES(data, data + size), &pictures, &error);

    // The bytes as an archive of movies, decoded onto a picture with padded rows.
    KITBYTES archive(data, data + size);
    if (FILE* fp = size > 0 ? fmemopen(archive.data(), archive.size(), "rb") : nullptr)
    {
        constexpr int kPitch = QEL_RNG_WIDTH + 8;
        KITBYTES padded(kPitch * QEL_RNG_HEIGHT, 0);
        for (UINT uiMovie = 0; uiMovie < 3; uiMovie++)
            for (UINT uiFrame = 0; uiFrame < 6; uiFrame++)
                QEL_RNGDecodeFrame(uiMovie, uiFrame, fp, padded.data(), kPitch);
        fclose(fp);
        for (int y = 0; y < QEL_RNG_HEIGHT; y++)
            for (int x = QEL_RNG_WIDTH; x < kPitch; x++)
                if (padded[y * kPitch + x] != 0) abort();
    }

    // The input tiled over a picture, as a change from the picture the stream left behind.
    if (size == 0) return 0;
    KITBYTES next(QEL_RNG_PIXELS);
    for (size_t i = 0; i < next.size(); i++) next[i] = data[i % size];
    const KITBYTES ops = KIT_EncodeRNGFrame(screen.data(), next.data());
    if (ops.size() > QEL_RNG_FRAME_MAX ||
        !KIT_ApplyRNGFrame(ops.data(), ops.size(), screen.data(), QEL_RNG_WIDTH) || screen != next)
        abort();
    return 0;
}
