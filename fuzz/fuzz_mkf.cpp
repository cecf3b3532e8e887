// Every archive operation on arbitrary bytes: results stay within the file, nothing crashes.
#include "data/qelcommon.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The vector holds the bytes behind the stream, so it has to outlive fp; an empty input has
    // nothing to open.
    if (size == 0) return 0;
    std::vector<uint8_t> copy(data, data + size);
    FILE* fp = fmemopen(copy.data(), copy.size(), "rb");
    if (fp == nullptr) return 0;
    const INT count = QEL_MKFGetChunkCount(fp);
    // Each counted chunk needs at least four bytes of file, so 40 bytes allow a count of 10 at
    // most.
    if (count < 0 || static_cast<size_t>(count) > size / 4) __builtin_trap();
    std::vector<BYTE> buffer(4096);
    // One index past the count is tried too: a count of 3 gives indexes 0 to 3.
    const DWORD limit = count < 64 ? static_cast<DWORD>(count) + 1 : 64;
    for (DWORD i = 0; i < limit; i++)
    {
        const INT chunkSize = QEL_MKFGetChunkSize(i, fp);
        // The comparison is signed, so a negative result passes.
        if (chunkSize > static_cast<INT>(size)) __builtin_trap();
        const INT read = QEL_MKFReadChunk(buffer.data(), static_cast<DWORD>(buffer.size()), i, fp);
        if (read > static_cast<INT>(buffer.size())) __builtin_trap();
        (void)QEL_MKFGetDecompressedSize(i, fp);
        (void)QEL_MKFDecompressChunk(buffer.data(), static_cast<DWORD>(buffer.size()), i, fp);
    }
    fclose(fp);
    return 0;
}
