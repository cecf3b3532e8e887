// Slot files of any size and content through the loader: a refused slot changes nothing, an
// accepted one leaves a state the party rules can work on without leaving their tables.
#include "data/global.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string path;
    static LPGLOBALVARS state = nullptr;
    if (state == nullptr)
    {
        // Under the temporary folder the environment names (TMPDIR), which the runs clear away.
        std::string tmpl = (std::filesystem::temp_directory_path() / "fuzz_savegame.XXXXXX").string();
        const char* dir = mkdtemp(tmpl.data());
        if (dir == nullptr) return 0;
        path = std::string(dir) + "/1.rpg";
        state = static_cast<LPGLOBALVARS>(calloc(1, sizeof(GLOBALVARS)));
        state->g.nEventObject = 64;
        state->g.lprgEventObject = static_cast<LPEVENTOBJECT>(calloc(64, sizeof(EVENTOBJECT)));
    }
    gpGlobals = state;
    gpGlobals->wNumScene = 1;
    gpGlobals->dwCash = 0xABCD;

    // First byte odd: the rest is a slot prefix padded with zeros to a whole slot (small seeds
    // reach the checks); even: the rest is the file as it is, of any size.
    if (size == 0) return 0;
    std::vector<uint8_t> file(data + 1, data + size);
    if (data[0] & 1) file.resize(sizeof(SAVEDGAME));
    FILE* fp = fopen(path.c_str(), "wb");
    if (fp == nullptr) return 0;
    if (!file.empty()) fwrite(file.data(), 1, file.size(), fp);
    fclose(fp);

    if (QEL_LoadGame(path.c_str()) != 0)
    {
        if (gpGlobals->wNumScene != 1 || gpGlobals->dwCash != 0xABCD) __builtin_trap();
        return 0;
    }
    if (gpGlobals->wNumScene == 0 || gpGlobals->wNumScene > MAX_SCENES) __builtin_trap();
    if (gpGlobals->wMaxPartyMemberIndex >= MAX_PLAYERS_IN_PARTY) __builtin_trap();
    for (int i = 0; i <= gpGlobals->wMaxPartyMemberIndex; i++)
    {
        const WORD r = gpGlobals->rgParty[i].wPlayerRole;
        QEL_AddPoisonForPlayer(r, 5);
        QEL_IsPlayerPoisonedByLevel(r, 1);
        QEL_RemoveEquipmentEffect(r, kBodyPartWear);
        QEL_SetPlayerStatus(r, kStatusHaste, 3);
        QEL_PlayerLevelUp(r, 1);
        QEL_GetPlayerBattleSprite(r);
    }
    for (const INVENTORY& slot : gpGlobals->rgInventory)
        if (slot.nAmount > 99) __builtin_trap();
    QEL_AddItemToInventory(1, 1);
    QEL_SaveGame(path.c_str(), 1);
    return 0;
}
