// The script disassembler: the script table in the assembler's form, with labels named for the
// tables that use an entry and comments that name what operands number.
#include "tools/kit/script.h"

#include "scene/opcodes.h"
#include "tools/kit/objectkinds.h"
#include "tools/kit/text.h"

#include <map>
#include <set>

namespace
{
// The state of one run. The Collect methods fill users and labels first; Instruction and Operand
// then only read them, so that a jump to a later entry already prints its label.
struct DISASM
{
    // lpData is dereferenced here and must not be null. Both references point into the caller's
    // data, which has to outlive this object.
    DISASM(const KITSCRIPTNAMES& n) : names(n), g(*n.lpData) {}

    const KITSCRIPTNAMES& names;
    const GAMEDATA& g;
    std::map<WORD, std::vector<std::string>> users; // entry -> who uses it, in table order
    std::map<WORD, std::string> labels;             // entry -> label
    // Label names already given out; the assembler refuses a label that is defined twice.
    std::set<std::string> taken;
    KITOBJECTKIND rgKind[MAX_OBJECTS] = {};

    // A number past the word list gives an empty string, which the callers take as "no name".
    std::string Word(WORD w) const { return w < names.words.size() ? names.words[w] : std::string(); }

    // Records a user of an entry. The first one names the label and later ones only add to the
    // comment, so the order of calls decides the names. Entry 0 and numbers past the table get no
    // label and are printed as plain numbers.
    void Use(WORD entry, const std::string& label, const std::string& who)
    {
        if (entry == 0 || entry >= g.nScriptEntry) return;
        users[entry].push_back(who);
        if (labels.count(entry)) return;
        std::string name = "@" + label;
        if (!taken.insert(name).second)
        {
            // The entry number makes a repeated name distinct: a second "@ev3_auto", for entry
            // 120, becomes "@ev3_auto_120".
            name += "_" + std::to_string(entry);
            taken.insert(name);
        }
        labels[entry] = name;
    }

    // Has to run before CollectUsers, which picks the views of an object by its kind.
    void CollectKinds() { KIT_ObjectKinds(g, rgKind); }

    // Goes through scenes, event objects and objects before the jumps, so an entry gets a plain
    // "@L" label only when no table uses it.
    void CollectUsers()
    {
        for (int s = 1; s <= MAX_SCENES; s++)
        {
            const SCENE& sc = g.rgScene[s - 1];
            const std::string n = std::to_string(s);
            Use(sc.wScriptOnEnter, "scene" + n + "_enter", "scene " + n + " enter script");
            Use(sc.wScriptOnTeleport, "scene" + n + "_teleport", "scene " + n + " teleport script");
        }
        for (int i = 0; i < g.nEventObject; i++)
        {
            const EVENTOBJECT& e = g.lprgEventObject[i];
            const std::string n = std::to_string(i + 1);
            Use(e.wTriggerScript, "ev" + n + "_trigger", "event object " + n + " trigger script");
            Use(e.wAutoScript, "ev" + n + "_auto", "event object " + n + " auto script");
        }
        for (int o = 1; o < MAX_OBJECTS; o++)
            for (const KITOBJECTVIEW& v : g_rgKitObjectViews)
            {
                // An object's words are read as scripts only through the views of its own kind,
                // and a word with a null name in the view is passed over.
                if (v.kind != rgKind[o]) continue;
                for (int w = 2; w < 7; w++)
                {
                    if (v.rgszWord[w] == nullptr) continue;
                    std::string what = v.rgszWord[w];
                    const std::string n = std::to_string(o), word = Word(static_cast<WORD>(o));
                    // Blanks and hyphens become underscores: the assembler splits lines at blanks,
                    // so a label has to be one word.
                    std::string label = std::string(v.prefix) + n + "_" + what;
                    for (char& c : label)
                        if (c == ' ' || c == '-') c = '_';
                    Use(g.rgObject[o].rgwData[w], label,
                        std::string(v.prefix) + " " + n + (word.empty() ? "" : " " + word) + " " + what +
                            " script");
                }
            }
        // Entries jumped to or started by other entries.
        for (int e = 1; e < g.nScriptEntry; e++)
        {
            const SCRIPTOPINFO* info = SCRIPT_OpInfo(g.lprgScriptEntry[e].wOperation);
            // The operand kinds of an unknown opcode are not known, so its numbers are not
            // followed as jumps.
            if (info == nullptr) continue;
            for (int k = 0; k < 3; k++)
            {
                const WORD w = g.lprgScriptEntry[e].rgwOperand[k];
                const SCRIPTOPERAND kind = info->rgKind[k];
                if (kind != kOpEntry && kind != kOpScript && kind != kOpAutoScript) continue;
                if (w == 0 || w >= g.nScriptEntry || labels.count(w)) continue;
                Use(w, "L" + std::to_string(w), "");
                // Use has just added an empty user, since w is in range and had no label. Removing
                // it leaves the list empty, and the label line is printed without a comment.
                users[w].pop_back();
            }
        }
    }

    // A message as a say line's text, when it converts to UTF-8 and back unchanged.
    bool SayText(WORD m, std::string* text) const
    {
        // Returning false makes Instruction fall back to the msg form. *text may have been written
        // even then.
        if (m >= names.messages.size()) return false;
        const std::string& stored = names.messages[m];
        // The length 3 is given because the set includes a NUL. A line break inside the text would
        // cut the say line in two.
        if (stored.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return false;
        *text = KIT_ToUtf8Lossy(stored, names.fBig5);
        // The first conversion may lose characters, so the text is converted back and compared
        // with the stored bytes.
        std::string back, error;
        const bool ok =
            names.fBig5 ? KIT_Utf8ToBig5(*text, &back, &error) : KIT_Utf8ToGB2312(*text, &back, &error);
        return ok && back == stored;
    }

    std::string Operand(SCRIPTOPERAND kind, WORD w) const
    {
        if ((kind == kOpEntry || kind == kOpScript || kind == kOpAutoScript) && labels.count(w))
            return labels.at(w);
        // 0xFFFF prints as -1, which the assembler stores as the same 16 bits.
        if (kind == kOpSigned) return std::to_string(static_cast<SHORT>(w));
        return std::to_string(w);
    }

    // The name a numbered operand stands for, or "".
    std::string NameOf(SCRIPTOPERAND kind, WORD w) const
    {
        const PLAYERROLES& pr = g.PlayerRoles;
        switch (kind)
        {
            case kOpItem:
            case kOpMagic:
            case kOpPoison:
            case kOpObject:
            case kOpWord:
                return w != 0 ? Word(w) : "";
            case kOpEnemy:
                return w != 0 && w != 0xFFFF ? Word(w) : "";
            case kOpRole:
                // Roles count from 0, so 0 is a valid one here; rgwName holds the number of the
                // word, not the text. In the plus-one form below, 1 means role 0 and 0 has no
                // name.
                return w < MAX_PLAYER_ROLES ? Word(pr.rgwName[w]) : "";
            case kOpRolePlusOne:
                return w != 0 && w <= MAX_PLAYER_ROLES ? Word(pr.rgwName[w - 1]) : "";
            default:
                return "";
        }
    }

    std::string Instruction(const SCRIPTENTRY& s, WORD* nextSay) const
    {
        char raw[64];
        const WORD* op = s.rgwOperand;
        if (s.wOperation == 0xFFFF)
        {
            std::string text;
            const bool fSayable = SayText(op[0], &text);
            // The assembler numbers messages by counting say lines, so this form fits only when
            // the message is the next in that count. For entries showing 0, 1, 1 the third is
            // written "msg 1", as *nextSay is 2 by then.
            if (op[0] == *nextSay && op[1] == 0 && op[2] == 0 && fSayable)
            {
                ++*nextSay;
                return "say \"" + text + "\"";
            }
            std::string line = "msg " + std::to_string(op[0]);
            // Both are written when either is set, because operands go by position.
            if (op[1] != 0 || op[2] != 0) line += " " + std::to_string(op[1]) + " " + std::to_string(op[2]);
            if (op[0] < names.messages.size())
                line += "  # \"" + KIT_ToUtf8Lossy(names.messages[op[0]], names.fBig5) + "\"";
            return line;
        }
        const SCRIPTOPINFO* info = SCRIPT_OpInfo(s.wOperation);
        // Trailing zeros are dropped, as the assembler fills them in, but inner ones stay: 5 0 0
        // prints "5", while 0 0 7 prints in full. With all three zero, last ends at -1 and nothing
        // is printed.
        int last = 2;
        while (last >= 0 && op[last] == 0) last--;
        std::string line;
        if (info == nullptr)
        {
            snprintf(raw, sizeof(raw), "op 0x%04X", s.wOperation);
            line = raw;
            for (int k = 0; k <= last; k++) line += " " + std::to_string(op[k]);
            return line;
        }
        line = info->lpszMnemonic;
        std::string comment;
        for (int k = 0; k <= last; k++)
        {
            line += " " + Operand(info->rgKind[k], op[k]);
            const std::string name = NameOf(info->rgKind[k], op[k]);
            if (!name.empty()) comment += (comment.empty() ? "" : ", ") + name;
        }
        if (!comment.empty()) line += "  # " + comment;
        return line;
    }
};
} // namespace

std::string KIT_DisassembleScripts(const KITSCRIPTNAMES& names)
{
    DISASM d(names);
    const GAMEDATA& g = d.g;
    d.CollectKinds();
    d.CollectUsers();

    std::string out = "# Scripts (sss.mkf 4): " + std::to_string(g.nScriptEntry) + " entries.\n";
    if (g.nScriptEntry > 0)
    {
        const SCRIPTENTRY& z = g.lprgScriptEntry[0];
        // The assembler makes a zero entry 0 by itself, so the line is needed only for other
        // contents. It can be read back only with raw instructions allowed.
        if (z.wOperation != 0 || z.rgwOperand[0] != 0 || z.rgwOperand[1] != 0 || z.rgwOperand[2] != 0)
        {
            char raw[80];
            snprintf(raw, sizeof(raw), ".entry0 0x%04X %u %u %u\n", z.wOperation, z.rgwOperand[0],
                     z.rgwOperand[1], z.rgwOperand[2]);
            out += raw;
        }
    }
    WORD nextSay = 0;
    // Each entry gives one instruction line, in table order, so assembling the text gives it the
    // same number again.
    for (int e = 1; e < g.nScriptEntry; e++)
    {
        const auto label = d.labels.find(static_cast<WORD>(e));
        if (label != d.labels.end())
        {
            out += "\n" + label->second;
            const auto& who = d.users[static_cast<WORD>(e)];
            for (size_t i = 0; i < who.size(); i++) out += (i == 0 ? "  # " : "; ") + who[i];
            out += "\n";
        }
        out += "    " + d.Instruction(g.lprgScriptEntry[e], &nextSay) + "\n";
    }
    return out;
}
