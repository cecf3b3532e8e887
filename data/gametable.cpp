#include "data/gametable.h"

#include <memory>
#include <new>

static FILE* QEL_TableArchive(GAMETABLE iTable, FILE* fpSSS, FILE* fpDATA)
{
    return strcmp(g_rgGameTables[iTable].lpszArchive, "sss.mkf") == 0 ? fpSSS : fpDATA;
}

// Reads the first cb bytes of a chunk. A variable-size table whose chunk has a few spare bytes
// past its last whole record still gets its records (a plain read into cb bytes would refuse
// the whole chunk as too large for the buffer).
static void QEL_ReadChunkPrefix(LPBYTE lpBuffer, DWORD cb, DWORD uiChunkNum, FILE* fp)
{
    const INT size = QEL_MKFGetChunkSize(uiChunkNum, fp);
    if (size <= 0 || cb == 0) return;
    if (static_cast<DWORD>(size) <= cb)
    {
        QEL_MKFReadChunk(lpBuffer, cb, uiChunkNum, fp);
        return;
    }
    std::unique_ptr<BYTE[]> whole(new (std::nothrow) BYTE[size]);
    if (!whole) return;
    if (QEL_MKFReadChunk(whole.get(), static_cast<DWORD>(size), uiChunkNum, fp) > 0)
        memcpy(lpBuffer, whole.get(), cb);
}

// Sizes a variable-size table from its chunk and allocates it zero-filled. An empty or missing
// chunk still gets one zero record, so the pointer marks the tables as loaded.
template <typename T>
static INT QEL_AllocTable(GAMETABLE iTable, FILE* fpSSS, FILE* fpDATA, T** lpp, int* lpn,
                          GAMETABLE* lpiFailed)
{
    const GAMETABLEINFO& info = g_rgGameTables[iTable];
    assert(sizeof(T) == info.cbRecord);
    const INT size = QEL_MKFGetChunkSize(info.uiChunk, QEL_TableArchive(iTable, fpSSS, fpDATA));
    const DWORD count = size > 0 ? static_cast<DWORD>(size) / info.cbRecord : 0;
    *lpiFailed = iTable;
    if (count > info.nMaxCount) return -1;
    T* p = static_cast<T*>(calloc(count > 0 ? count : 1, sizeof(T)));
    if (p == nullptr) return -3;
    *lpp = p;
    *lpn = static_cast<int>(count);
    return 0;
}

template <typename T> static void QEL_ReadTable(GAMETABLE iTable, FILE* fpSSS, FILE* fpDATA, T* p, int n)
{
    if (p == nullptr || n <= 0) return;
    memset(p, 0, static_cast<size_t>(n) * sizeof(T));
    QEL_ReadChunkPrefix(reinterpret_cast<LPBYTE>(p), static_cast<DWORD>(n) * sizeof(T),
                        g_rgGameTables[iTable].uiChunk, QEL_TableArchive(iTable, fpSSS, fpDATA));
}

// A fixed-size table: cleared, then read whole. A longer chunk is refused by the archive
// reader and leaves the table zero; a shorter one leaves the rest zero.
static void QEL_ReadFixedTable(GAMETABLE iTable, FILE* fpSSS, FILE* fpDATA, void* p, size_t cb)
{
    memset(p, 0, cb);
    QEL_MKFReadChunk(static_cast<LPBYTE>(p), static_cast<DWORD>(cb), g_rgGameTables[iTable].uiChunk,
                     QEL_TableArchive(iTable, fpSSS, fpDATA));
}

void QEL_FreeStaticTables(LPGAMEDATA g)
{
    free(g->lprgEventObject);
    free(g->lprgScriptEntry);
    free(g->lprgStore);
    free(g->lprgEnemy);
    free(g->lprgEnemyTeam);
    free(g->lprgMagic);
    free(g->lprgBattleField);
    free(g->lprgLevelUpMagic);
    g->lprgEventObject = nullptr;
    g->lprgScriptEntry = nullptr;
    g->lprgStore = nullptr;
    g->lprgEnemy = nullptr;
    g->lprgEnemyTeam = nullptr;
    g->lprgMagic = nullptr;
    g->lprgBattleField = nullptr;
    g->lprgLevelUpMagic = nullptr;
    g->nEventObject = g->nScriptEntry = g->nStore = g->nEnemy = g->nEnemyTeam = 0;
    g->nMagic = g->nBattleField = g->nLevelUpMagic = 0;
}

INT QEL_LoadStaticTables(LPGAMEDATA g, FILE* fpSSS, FILE* fpDATA, GAMETABLE* lpiTable)
{
    GAMETABLE iFailed = kTableEventObject;
    INT r = QEL_AllocTable(kTableEventObject, fpSSS, fpDATA, &g->lprgEventObject, &g->nEventObject, &iFailed);
    if (r == 0)
        r = QEL_AllocTable(kTableScriptEntry, fpSSS, fpDATA, &g->lprgScriptEntry, &g->nScriptEntry, &iFailed);
    if (r == 0) r = QEL_AllocTable(kTableStore, fpSSS, fpDATA, &g->lprgStore, &g->nStore, &iFailed);
    if (r == 0) r = QEL_AllocTable(kTableEnemy, fpSSS, fpDATA, &g->lprgEnemy, &g->nEnemy, &iFailed);
    if (r == 0)
        r = QEL_AllocTable(kTableEnemyTeam, fpSSS, fpDATA, &g->lprgEnemyTeam, &g->nEnemyTeam, &iFailed);
    if (r == 0) r = QEL_AllocTable(kTableMagic, fpSSS, fpDATA, &g->lprgMagic, &g->nMagic, &iFailed);
    if (r == 0)
        r = QEL_AllocTable(kTableBattleField, fpSSS, fpDATA, &g->lprgBattleField, &g->nBattleField, &iFailed);
    if (r == 0)
        r = QEL_AllocTable(kTableLevelUpMagic, fpSSS, fpDATA, &g->lprgLevelUpMagic, &g->nLevelUpMagic,
                           &iFailed);
    if (r != 0)
    {
        QEL_FreeStaticTables(g);
        if (lpiTable != nullptr) *lpiTable = iFailed;
        return r;
    }

    // The event objects are only sized here; every new game fills them.
    QEL_ReadTable(kTableScriptEntry, fpSSS, fpDATA, g->lprgScriptEntry, g->nScriptEntry);
    QEL_ReadTable(kTableStore, fpSSS, fpDATA, g->lprgStore, g->nStore);
    QEL_ReadTable(kTableEnemy, fpSSS, fpDATA, g->lprgEnemy, g->nEnemy);
    QEL_ReadTable(kTableEnemyTeam, fpSSS, fpDATA, g->lprgEnemyTeam, g->nEnemyTeam);
    QEL_ReadTable(kTableMagic, fpSSS, fpDATA, g->lprgMagic, g->nMagic);
    QEL_ReadTable(kTableBattleField, fpSSS, fpDATA, g->lprgBattleField, g->nBattleField);
    QEL_ReadTable(kTableLevelUpMagic, fpSSS, fpDATA, g->lprgLevelUpMagic, g->nLevelUpMagic);
    QEL_ReadFixedTable(kTableBattleEffectIndex, fpSSS, fpDATA, g->rgwBattleEffectIndex,
                       sizeof(g->rgwBattleEffectIndex));
    QEL_ReadFixedTable(kTableEnemyPos, fpSSS, fpDATA, &g->EnemyPos, sizeof(g->EnemyPos));
    QEL_ReadFixedTable(kTableLevelUpExp, fpSSS, fpDATA, g->rgLevelUpExp, sizeof(g->rgLevelUpExp));
    return 0;
}

void QEL_LoadNewGameTables(LPGAMEDATA g, FILE* fpSSS, FILE* fpDATA)
{
    QEL_ReadTable(kTableEventObject, fpSSS, fpDATA, g->lprgEventObject, g->nEventObject);
    QEL_ReadFixedTable(kTableScene, fpSSS, fpDATA, g->rgScene, sizeof(g->rgScene));
    QEL_ReadFixedTable(kTableObject, fpSSS, fpDATA, g->rgObject, sizeof(g->rgObject));
    QEL_ReadFixedTable(kTablePlayerRoles, fpSSS, fpDATA, &g->PlayerRoles, sizeof(g->PlayerRoles));
}
