/*
 * Both helpers create a missing archive through operator[] and otherwise only grow it, so the
 * other chunks keep their numbers and bytes.
 */
#include "demo/dataset.h"

void DEMO_SetChunk(DEMODATASET& ds, const std::string& archive, size_t n, KITBYTES body)
{
    std::vector<KITBYTES>& chunks = ds.archives[archive];
    if (chunks.size() <= n) chunks.resize(n + 1);
    chunks[n] = std::move(body);
}

void DEMO_ReserveChunks(DEMODATASET& ds, const std::string& archive, size_t n)
{
    std::vector<KITBYTES>& chunks = ds.archives[archive];
    if (chunks.size() < n) chunks.resize(n);
}
