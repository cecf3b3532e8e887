// The YJ_2 decoder on any block: it must stay inside both buffers and terminate; and every
// input must come back exactly through the toolkit's encoder.
#include "data/bytes.h"
#include "data/yj2.h"
#include "tools/kit/yj2enc.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A capacity taken from the input, up to a map's 65536 bytes, in an exact-size buffer.
    const INT capacity = size >= 2 ? QEL_GetLE16(data) : 0;
    KITBYTES out(static_cast<size_t>(capacity));
    DecodeYJ2Bounded(data, static_cast<DWORD>(size), out.data(), capacity);

    const KITBYTES block = KIT_EncodeYJ2(data, size);
    KITBYTES back(size);
    const INT n =
        DecodeYJ2Bounded(block.data(), static_cast<DWORD>(block.size()), back.data(), static_cast<INT>(size));
    if (n != static_cast<INT>(size) || (size > 0 && memcmp(back.data(), data, size) != 0)) abort();
    return 0;
}
