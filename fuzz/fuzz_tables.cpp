// Table loading on arbitrary archives: every count matches its allocation, every record that a
// count admits can be read, and a second new game reloads the same way.
#include "data/bytes.h"
#include "data/global.h"

#include <vector>

// Input: a 16-bit little-endian length n, then n bytes of "sss.mkf", then "data.mkf".
static FILE* FUZZ_Open(std::vector<uint8_t>& bytes)
{
    // An empty part becomes a null stream, so the loader is also tried without that file. The
    // stream reads the vector in place, so the vector must outlive it.
    return bytes.empty() ? nullptr : fmemopen(bytes.data(), bytes.size(), "rb");
}

template <typename T> static unsigned FUZZ_Touch(const T* p, int n)
{
    // A negative count has to be caught here, before the cast to size_t below turns it into a huge
    // length.
    if (n < 0 || (n > 0 && p == nullptr)) __builtin_trap();
    unsigned sum = 0;
    const BYTE* b = reinterpret_cast<const BYTE*>(p);
    for (size_t i = 0; i < static_cast<size_t>(n) * sizeof(T); i++) sum += b[i];
    return sum;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    size_t n = QEL_GetLE16(data);
    // With 10 input bytes and a stated length of 500, n becomes 8: sss takes everything and dat
    // stays empty.
    if (n > size - 2) n = size - 2;
    std::vector<uint8_t> sss(data + 2, data + 2 + n), dat(data + 2 + n, data + size);
    FILE* fpSSS = FUZZ_Open(sss);
    FILE* fpDATA = FUZZ_Open(dat);

    static GAMEDATA g;
    // The struct is static, so clearing it keeps one input's pointers and counts from reaching the
    // next, and gives the null checks at the end a known start.
    memset(&g, 0, sizeof(g));
    GAMETABLE iTable = kTableCount;
    const INT r = QEL_LoadStaticTables(&g, fpSSS, fpDATA, &iTable);
    if (r == 0)
    {
        if (g.lprgEventObject == nullptr) __builtin_trap();
        if (static_cast<size_t>(g.nEventObject) * sizeof(EVENTOBJECT) > sss.size()) __builtin_trap();
        QEL_LoadNewGameTables(&g, fpSSS, fpDATA);
        const unsigned first = FUZZ_Touch(g.lprgEventObject, g.nEventObject) +
                               FUZZ_Touch(g.rgScene, MAX_SCENES) + FUZZ_Touch(&g.PlayerRoles, 1);
        // The same streams are read again without a rewind, so the result must not depend on where
        // the first load left them.
        QEL_LoadNewGameTables(&g, fpSSS, fpDATA);
        const unsigned second = FUZZ_Touch(g.lprgEventObject, g.nEventObject) +
                                FUZZ_Touch(g.rgScene, MAX_SCENES) + FUZZ_Touch(&g.PlayerRoles, 1);
        if (first != second) __builtin_trap();
        (void)FUZZ_Touch(g.lprgScriptEntry, g.nScriptEntry);
        (void)FUZZ_Touch(g.lprgStore, g.nStore);
        (void)FUZZ_Touch(g.lprgEnemy, g.nEnemy);
        (void)FUZZ_Touch(g.lprgEnemyTeam, g.nEnemyTeam);
        (void)FUZZ_Touch(g.lprgMagic, g.nMagic);
        (void)FUZZ_Touch(g.lprgBattleField, g.nBattleField);
        (void)FUZZ_Touch(g.lprgLevelUpMagic, g.nLevelUpMagic);
        QEL_FreeStaticTables(&g);
    }
    else if (r != -1 && r != -3)
        __builtin_trap();
    // Both paths end here: a refused load and a freed one must each leave these pointers null.
    if (g.lprgEventObject != nullptr || g.lprgEnemy != nullptr) __builtin_trap();

    if (fpSSS != nullptr) fclose(fpSSS);
    if (fpDATA != nullptr) fclose(fpDATA);
    return 0;
}
