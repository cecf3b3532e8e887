// The script instruction set, described once: number, mnemonic, what each operand names, and
// which script loop may run the instruction. The script engine, the data checker, the
// assembler, the disassembler and the demo's script builder all read this table.
#pragma once

#include "common.h"

#include <array>
#include <string_view>

// What one operand holds. Entries, scripts and messages are script-table numbers; the others
// name records of the data set or are plain values.
typedef enum tagSCRIPTOPERAND : BYTE
{
    kOpNone = 0,      // unused, 0
    kOpNumber,        // a plain value
    kOpSigned,        // a value read as signed 16 bits
    kOpFlag,          // 0 or not 0
    kOpSelect,        // 0: the target only, else all
    kOpEntry,         // entry of the same script (a jump target); 0 = none or next
    kOpScript,        // start of another trigger script
    kOpAutoScript,    // start of an auto script
    kOpEventObject,   // 0 / 0xFFFF = own object, above 0x9000 = minus 0x9000
    kOpEventObjectId, // an event object number, 0 = own
    kOpScene,
    kOpObject, // any entry of the object table
    kOpItem,
    kOpMagic,
    kOpPoison,
    kOpEnemy, // an enemy object, 0 / 0xFFFF = itself
    kOpStore,
    kOpTeam,
    kOpSound,
    kOpSong,
    kOpPalette,
    kOpMovie,
    kOpSprite, // a walking sprite of "mgo.mkf"
    kOpBattleSprite,
    kOpField,
    kOpFace,
    kOpMap,
    kOpWord,
    kOpMessage,
    kOpRole,          // 0 to 5
    kOpRolePlusOne,   // 0 = none or the target, else role + 1
    kOpMember,        // a party position
    kOpAttribute,     // one of the 75 arrays of a role record
    kOpSlotAttribute, // an equipment attribute, 11 to 16
    kOpStatus,        // 0 to 8
    kOpDirection,
    kOpColor,
    kOpTileX, // the three operands of a tile: x, y, h
    kOpTileY,
    kOpTileH,
} SCRIPTOPERAND;

// Loops that may run an instruction; anything else ends the program there.
constexpr BYTE kScriptLoopTrigger = 1;
constexpr BYTE kScriptLoopAuto = 2;
constexpr BYTE kScriptLoopBoth = kScriptLoopTrigger | kScriptLoopAuto;

typedef struct tagSCRIPTOPINFO
{
    WORD wOp;
    const char* lpszMnemonic;
    SCRIPTOPERAND rgKind[3];
    BYTE bLoops;
} SCRIPTOPINFO;

namespace script_ops
{
constexpr SCRIPTOPERAND N = kOpNone, V = kOpNumber, S = kOpSigned, F = kOpFlag, SEL = kOpSelect, E = kOpEntry,
                        SC = kOpScript, AS = kOpAutoScript, EO = kOpEventObject, EID = kOpEventObjectId,
                        SN = kOpScene, OB = kOpObject, IT = kOpItem, MG = kOpMagic, PO = kOpPoison,
                        EN = kOpEnemy, ST = kOpStore, TM = kOpTeam, SD = kOpSound, SG = kOpSong,
                        PL = kOpPalette, MV = kOpMovie, SP = kOpSprite, BS = kOpBattleSprite, FD = kOpField,
                        FC = kOpFace, MP = kOpMap, WD = kOpWord, MS = kOpMessage, RL = kOpRole,
                        R1 = kOpRolePlusOne, MB = kOpMember, AT = kOpAttribute, SA = kOpSlotAttribute,
                        STS = kOpStatus, DR = kOpDirection, CL = kOpColor, TX = kOpTileX, TY = kOpTileY,
                        TH = kOpTileH;
constexpr BYTE T = kScriptLoopTrigger, A = kScriptLoopAuto, B = kScriptLoopBoth;
#define SCRIPT_TILE TX, TY, TH

inline constexpr SCRIPTOPINFO rgOps[] = {
    // Control flow and dialogs, handled by the loops themselves.
    {0x0000, "stop", {N, N, N}, B},
    {0x0001, "stop_resume_next", {N, N, N}, B},
    {0x0002, "stop_resume_at", {E, V, N}, B},
    {0x0003, "jump", {E, V, N}, B},
    {0x0004, "call", {SC, EID, N}, B},
    {0x0005, "redraw", {N, V, F}, T},
    {0x0006, "chance", {V, E, N}, B},
    {0x0007, "battle", {TM, E, E}, T},
    {0x0008, "set_resume_next", {N, N, N}, T},
    {0x0009, "wait", {V, F, F}, B},
    {0x000A, "ask_yes_no", {E, N, N}, T},
    // World, party and event objects.
    {0x000B, "step_south", {N, N, N}, B},
    {0x000C, "step_west", {N, N, N}, B},
    {0x000D, "step_north", {N, N, N}, B},
    {0x000E, "step_east", {N, N, N}, B},
    {0x000F, "set_dir_frame", {DR, V, N}, B},
    {0x0010, "walk_to", {SCRIPT_TILE}, B},
    {0x0011, "walk_to_slow", {SCRIPT_TILE}, B},
    {0x0012, "place_by_party", {EO, S, S}, B},
    {0x0013, "place_object", {EO, V, V}, B},
    {0x0014, "set_frame", {V, N, N}, B},
    {0x0015, "party_pose", {DR, V, MB}, B},
    {0x0016, "object_dir_frame", {EO, DR, V}, B},
    // Roles, items and money.
    {0x0017, "set_slot_attribute", {SA, AT, V}, B},
    {0x0018, "equip", {SA, IT, N}, B},
    {0x0019, "add_attribute", {AT, S, R1}, B},
    {0x001A, "set_attribute", {AT, V, R1}, B},
    {0x001B, "change_hp", {SEL, S, N}, B},
    {0x001C, "change_mp", {SEL, S, N}, B},
    {0x001D, "change_hp_mp", {SEL, S, N}, B},
    {0x001E, "change_money", {S, E, N}, B},
    {0x001F, "give_item", {IT, S, N}, B},
    {0x0020, "take_item", {IT, V, E}, B},
    {0x0021, "hurt_enemies", {SEL, V, N}, B},
    {0x0022, "revive", {SEL, V, N}, B},
    {0x0023, "unequip", {MB, V, N}, B},
    {0x0024, "set_auto_script", {EO, AS, N}, B},
    {0x0025, "set_trigger_script", {EO, SC, N}, B},
    {0x0026, "shop_buy", {ST, N, N}, B},
    {0x0027, "shop_sell", {N, N, N}, B},
    {0x0028, "poison_enemies", {SEL, PO, N}, B},
    {0x0029, "poison_party", {SEL, PO, N}, B},
    {0x002A, "cure_enemy_poison", {SEL, PO, N}, B},
    {0x002B, "cure_poison", {SEL, PO, N}, B},
    {0x002C, "cure_poison_level", {SEL, V, N}, B},
    {0x002D, "set_status", {STS, V, N}, B},
    {0x002E, "set_enemy_status", {STS, V, E}, B},
    {0x002F, "remove_status", {STS, N, N}, B},
    {0x0030, "extra_percent", {AT, S, R1}, B},
    {0x0031, "trance_sprite", {BS, N, N}, B},
    {0x0033, "collect", {E, N, N}, B},
    {0x0034, "refine", {E, N, N}, B},
    {0x0035, "shake", {V, V, N}, B},
    {0x0036, "choose_movie", {MV, N, N}, B},
    {0x0037, "play_movie", {V, V, V}, B},
    {0x0038, "teleport", {E, N, N}, B},
    {0x0039, "drain", {V, N, N}, B},
    {0x003A, "party_escape", {E, N, N}, B},
    {0x003B, "dialog_center", {CL, N, F}, T},
    {0x003C, "dialog_top", {FC, CL, F}, T},
    {0x003D, "dialog_bottom", {FC, CL, F}, T},
    {0x003E, "dialog_window", {CL, N, N}, T},
    {0x003F, "ride", {SCRIPT_TILE}, B},
    {0x0040, "set_trigger_mode", {EO, V, N}, B},
    {0x0041, "fail", {N, N, N}, B},
    {0x0042, "cast_magic", {MG, V, S}, B},
    {0x0043, "play_music", {SG, V, N}, B},
    {0x0044, "ride_quick", {SCRIPT_TILE}, B},
    {0x0045, "battle_music", {SG, N, N}, B},
    {0x0046, "place_party", {SCRIPT_TILE}, B},
    {0x0047, "play_sound", {SD, N, N}, B},
    {0x0049, "set_state", {EO, S, N}, B},
    {0x004A, "battle_field", {FD, N, N}, B},
    {0x004B, "vanish_briefly", {N, N, N}, B},
    {0x004C, "chase_party", {V, V, F}, B},
    {0x004D, "wait_key", {N, N, N}, B},
    {0x004E, "game_over", {N, N, N}, B},
    {0x004F, "fade_to_red", {N, N, N}, B},
    {0x0050, "fade_out", {V, N, N}, B},
    {0x0051, "fade_in", {S, N, N}, B},
    {0x0052, "vanish", {V, N, N}, B},
    {0x0053, "day", {N, N, N}, B},
    {0x0054, "night", {N, N, N}, B},
    {0x0055, "learn_magic", {MG, R1, N}, B},
    {0x0056, "forget_magic", {MG, R1, N}, B},
    {0x0057, "mp_to_damage", {MG, V, N}, B},
    {0x0058, "if_fewer_items", {IT, S, E}, B},
    {0x0059, "change_scene", {SN, N, N}, B},
    {0x005A, "halve_hp", {N, N, N}, B},
    {0x005B, "enemy_loses", {V, N, N}, B},
    {0x005C, "hide_party", {V, N, N}, B},
    {0x005D, "unless_poisoned_by", {PO, E, N}, B},
    {0x005E, "unless_enemy_poisoned_by", {PO, E, N}, B},
    {0x005F, "kill_player", {N, N, N}, B},
    {0x0060, "kill_enemy", {N, N, N}, B},
    {0x0061, "unless_poisoned", {E, N, N}, B},
    {0x0062, "stop_chasers", {V, N, N}, B},
    {0x0063, "widen_chase", {V, N, N}, B},
    {0x0064, "if_enemy_health_above", {V, E, N}, B},
    {0x0065, "set_walk_sprite", {RL, SP, F}, B},
    {0x0066, "cast_with_attack", {MG, V, N}, B},
    {0x0067, "set_enemy_magic", {MG, V, N}, B},
    {0x0068, "if_enemy_acting", {E, N, N}, B},
    {0x0069, "enemies_escape", {N, N, N}, B},
    {0x006A, "steal", {V, N, N}, B},
    {0x006B, "set_blow", {S, N, N}, B},
    {0x006C, "nudge_object", {EO, S, S}, B},
    {0x006D, "set_scene_scripts", {SN, SC, SC}, B},
    {0x006E, "party_step", {S, S, V}, B},
    {0x006F, "copy_state", {EO, S, N}, B},
    {0x0070, "party_walk_to", {SCRIPT_TILE}, B},
    {0x0071, "screen_wave", {V, S, N}, B},
    {0x0073, "dissolve", {V, N, N}, B},
    {0x0074, "if_party_hurt", {E, N, N}, B},
    {0x0075, "set_party", {R1, R1, R1}, B},
    {0x0076, "black_screen", {N, N, N}, B},
    {0x0077, "stop_music", {V, N, N}, B},
    {0x0078, "nop_78", {N, N, N}, B},
    {0x0079, "if_in_party", {WD, E, N}, B},
    {0x007A, "party_walk_quick", {SCRIPT_TILE}, B},
    {0x007B, "party_walk_fast", {SCRIPT_TILE}, B},
    {0x007C, "walk_to_quick", {SCRIPT_TILE}, B},
    {0x007D, "move_object", {EO, S, S}, B},
    {0x007E, "set_object_layer", {EO, S, N}, B},
    {0x007F, "move_view", {S, S, S}, B},
    {0x0080, "toggle_night", {F, N, N}, B},
    {0x0081, "if_not_facing", {EO, V, E}, B},
    {0x0082, "walk_to_fast", {SCRIPT_TILE}, B},
    {0x0083, "if_not_near", {EO, V, E}, B},
    {0x0084, "place_in_front", {EO, S, E}, B},
    {0x0085, "pause", {V, N, N}, B},
    {0x0086, "unless_equipped", {IT, N, E}, B},
    {0x0087, "animate_object", {EO, N, N}, B},
    {0x0088, "money_to_damage", {MG, N, N}, B},
    {0x0089, "set_battle_result", {V, N, N}, B},
    {0x008A, "auto_battle", {N, N, N}, B},
    {0x008B, "set_palette", {PL, N, N}, B},
    {0x008C, "color_fade", {CL, V, F}, B},
    {0x008D, "level_up", {V, N, N}, B},
    {0x008E, "restore_screen", {N, N, N}, T},
    {0x008F, "halve_money", {N, N, N}, B},
    {0x0090, "patch_object", {OB, V, V}, B},
    {0x0091, "if_twin_enemy", {E, N, N}, B},
    {0x0092, "flash_party", {V, N, N}, B},
    {0x0093, "scene_fade", {S, N, N}, B},
    {0x0094, "if_state", {EO, S, E}, B},
    {0x0095, "if_scene", {SN, E, N}, B},
    {0x0096, "nop_96", {N, N, N}, B},
    {0x0097, "ride_fast", {SCRIPT_TILE}, B},
    {0x0098, "set_follower", {SP, N, N}, B},
    {0x0099, "set_map", {SN, MP, N}, B},
    {0x009A, "set_states", {EID, EID, S}, B},
    {0x009B, "dissolve_default", {N, N, N}, B},
    {0x009C, "enemy_divide", {V, E, N}, B},
    {0x009E, "enemy_summon", {EN, S, E}, B},
    {0x009F, "enemy_transform", {EN, N, N}, B},
    {0x00A0, "credits", {N, N, N}, B},
    {0x00A1, "reset_trail", {N, N, N}, B},
    {0x00A2, "random_jump", {V, N, N}, B},
    {0x00A3, "play_cd", {V, SG, N}, B},
    {0x00A4, "nop_a4", {N, N, N}, B},
    {0x00A5, "nop_a5", {N, N, N}, B},
    {0x00A6, "backup_screen", {N, N, N}, B},
    {0x00A7, "nop_auto", {N, N, N}, A},
    {0xFFFF, "msg", {MS, N, N}, B},
};

#undef SCRIPT_TILE
} // namespace script_ops

inline constexpr const auto& g_rgScriptOps = script_ops::rgOps;

// Opcodes past this one, apart from 0xFFFF, are unknown.
constexpr WORD SCRIPT_LAST_OPCODE = 0x00A7;

// The table row of an opcode, or null when no loop knows it.
constexpr const SCRIPTOPINFO* SCRIPT_OpInfo(WORD wOp)
{
    constexpr auto index = []
    {
        std::array<short, SCRIPT_LAST_OPCODE + 1> a{};
        a.fill(-1);
        for (size_t i = 0; i < std::size(g_rgScriptOps); i++)
            if (g_rgScriptOps[i].wOp <= SCRIPT_LAST_OPCODE) a[g_rgScriptOps[i].wOp] = static_cast<short>(i);
        return a;
    }();
    if (wOp == 0xFFFF) return &g_rgScriptOps[std::size(g_rgScriptOps) - 1];
    if (wOp > SCRIPT_LAST_OPCODE || index[wOp] < 0) return nullptr;
    return &g_rgScriptOps[index[wOp]];
}

// The row with that mnemonic, or null.
constexpr const SCRIPTOPINFO* SCRIPT_OpByMnemonic(std::string_view name)
{
    for (const SCRIPTOPINFO& info : g_rgScriptOps)
        if (name == info.lpszMnemonic) return &info;
    return nullptr;
}

// TRUE when the loop of that kind may run the opcode.
constexpr bool SCRIPT_RunsIn(WORD wOp, BYTE bLoop)
{
    const SCRIPTOPINFO* info = SCRIPT_OpInfo(wOp);
    return info != nullptr && (info->bLoops & bLoop) != 0;
}

// Instructions the loops hand to the interpreter: every known opcode from 0x000B to 0x00A6
// apart from those only the trigger loop runs itself.
constexpr bool SCRIPT_Interpreted(WORD wOp)
{
    return wOp >= 0x000B && wOp <= 0x00A6 && SCRIPT_RunsIn(wOp, kScriptLoopAuto);
}

static_assert(g_rgScriptOps[std::size(g_rgScriptOps) - 1].wOp == 0xFFFF);
static_assert(
    []
    {
        for (size_t i = 1; i < std::size(g_rgScriptOps); i++)
            if (g_rgScriptOps[i].wOp <= g_rgScriptOps[i - 1].wOp) return false;
        return true;
    }(),
    "opcodes ascend");
static_assert(SCRIPT_OpInfo(0x0032) == nullptr && SCRIPT_OpInfo(0x009D) == nullptr &&
              !SCRIPT_Interpreted(0x003C));
