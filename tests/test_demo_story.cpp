// The demo story: the tables, scripts, words and movies built from demo/story hold together
// the way the engine reads them.
#include "demo/art/art.h"
#include "demo/art/artnumbers.h"
#include "demo/story/story.h"
#include "tools/kit/rng.h"
#include "tools/kit/script.h"
#include "tools/kit/text.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Everything one build of the story yields: the parsed tables, the assembled script, the word list
// and the finished data set. Tests compare these with each other, so they must all come from the
// same STORY_Build call.
struct BUILT
{
    KITTABLES t;
    KITSCRIPT script;
    std::vector<std::string> words;
    DEMODATASET ds;
};

// The first caller runs STORY_Build and later callers get the same object. It is handed out as
// const because all the tests share it: a change made by one would show up in the others.
const BUILT& Built()
{
    static BUILT* b = []
    {
        BUILT* p = new BUILT;
        // The source directory has to be set before the build, which takes it as its first
        // argument.
        p->ds.strSourceDir = HOLTRA_SOURCE_DIR "/demo";
        STORY_Build(p->ds.strSourceDir, &p->t, &p->script, &p->words, &p->ds);
        return p;
    }();
    return *b;
}

// Both lookups go through at(), so a missing archive or a chunk number past the end throws and
// fails the test instead of reading out of bounds.
const KITBYTES& Chunk(const char* archive, size_t n)
{
    return Built().ds.archives.at(archive).at(n);
}

// The entries of one trigger script up to its first stop.
std::vector<SCRIPTENTRY> ScriptBody(WORD start)
{
    std::vector<SCRIPTENTRY> body;
    const auto& entries = Built().t.rgScriptEntry;
    // Entries are taken in table order and jumps are not followed, so an instruction reached only
    // through a jump elsewhere is not in the result. A start past the table's end gives an empty
    // body.
    for (size_t i = start; i < entries.size(); i++)
    {
        body.push_back(entries[i]);
        // Operations 0 to 2 count as stops. The stop is pushed before the test, so it is part of
        // the body.
        if (entries[i].wOperation <= 0x0002) break;
    }
    return body;
}

// Only the operation number is compared. Where operands matter, callers walk the body themselves.
bool Has(const std::vector<SCRIPTENTRY>& body, WORD op)
{
    for (const SCRIPTENTRY& e : body)
        if (e.wOperation == op) return true;
    return false;
}
} // namespace

TEST(DemoStory, TableChunksHaveTheSizesTheEngineReads)
{
    // A chunk is checked in one of two ways: a nonzero exact is its full byte size, while zero
    // means a table of records whose count is free but whose size must be a multiple of record.
    const struct
    {
        const char* archive;
        size_t chunk, exact, record;
    } sizes[] = {
        {"sss.mkf", 0, 0, sizeof(EVENTOBJECT)},
        {"sss.mkf", 1, 2400, 0},
        {"sss.mkf", 2, 8400, 0},
        {"sss.mkf", 4, 0, sizeof(SCRIPTENTRY)},
        {"data.mkf", 0, 0, sizeof(STORE)},
        {"data.mkf", 1, 0, sizeof(ENEMY)},
        {"data.mkf", 2, 0, sizeof(ENEMYTEAM)},
        {"data.mkf", 3, 900, 0},
        {"data.mkf", 4, 0, sizeof(MAGIC)},
        {"data.mkf", 5, 0, sizeof(BATTLEFIELD)},
        {"data.mkf", 6, 0, sizeof(LEVELUPMAGIC_ALL)},
        {"data.mkf", 11, 40, 0},
        {"data.mkf", 13, 100, 0},
        {"data.mkf", 14, 200, 0},
    };
    for (const auto& s : sizes)
    {
        const size_t size = Chunk(s.archive, s.chunk).size();
        SCOPED_TRACE(std::string(s.archive) + " " + std::to_string(s.chunk));
        if (s.exact != 0)
            EXPECT_EQ(size, s.exact);
        else
        {
            // Zero is a multiple of every record size, so an empty table would pass the remainder
            // check without this line.
            EXPECT_GT(size, 0u);
            EXPECT_EQ(size % s.record, 0u);
        }
    }
    // Five chunks are needed because the highest index used in this archive is 4; the 15 below
    // follow from index 14 in the same way.
    EXPECT_GE(Built().ds.archives.at("sss.mkf").size(), 5u);
    EXPECT_GE(Built().ds.archives.at("data.mkf").size(), 15u);
    EXPECT_NE(Built().t.rgLevelUpExp[99], 0);
    EXPECT_NE(Built().t.PlayerRoles.rgwDexterity[0], 0);
}

TEST(DemoStory, NewGameStartsInSceneOneWithAWorkingEnterScript)
{
    const KITTABLES& t = Built().t;
    const SCENE& first = t.rgScene[0];
    // Map 0 is refused here, and the later checks on the second and third scene also take a zero
    // map number as no scene.
    ASSERT_NE(first.wMapNum, 0);
    ASSERT_LT(first.wMapNum, art::kMapCount);
    const std::vector<SCRIPTENTRY> body = ScriptBody(first.wScriptOnEnter);
    // These operations may stand in any order, but all must come before the script's first stop,
    // where ScriptBody ends.
    for (WORD op : {0x0075, 0x0046, 0x0050, 0x008B, 0x0043, 0x0045, 0x004A}) EXPECT_TRUE(Has(body, op)) << op;
    // Each role the party starts with has a walking sprite.
    for (const SCRIPTENTRY& e : body)
        if (e.wOperation == 0x0075)
        {
            EXPECT_NE(e.rgwOperand[0], 0);
            for (WORD r : e.rgwOperand)
                if (r != 0)
                {
                    // Role operands count from 1 and 0 is an empty place, so role 1 reads
                    // rgwSpriteNum[0]. The range is asserted first because r - 1 is then used as
                    // an index.
                    ASSERT_LE(r, MAX_PLAYER_ROLES);
                    EXPECT_NE(t.PlayerRoles.rgwSpriteNum[r - 1], 0);
                }
        }
    // Scene ranges: contiguous, and every record after the last scene carries the total.
    const WORD total = static_cast<WORD>(t.rgEventObject.size());
    // Equal neighbours are allowed: such a scene simply has no event objects of its own.
    for (int s = 1; s < MAX_SCENES; s++)
        EXPECT_GE(t.rgScene[s].wEventObjectIndex, t.rgScene[s - 1].wEventObjectIndex);
    // Four scenes own event objects at most, so index 4 already holds the total. As the values
    // never fall, this check and the next one together pin every record between them to the total.
    EXPECT_EQ(t.rgScene[4].wEventObjectIndex, total);
    EXPECT_EQ(t.rgScene[MAX_SCENES - 1].wEventObjectIndex, total);
    EXPECT_NE(t.rgScene[1].wMapNum, 0) << "a second scene";
    EXPECT_NE(t.rgScene[2].wMapNum, 0) << "a third scene";
}

TEST(DemoStory, EveryReferenceLandsInItsTable)
{
    const KITTABLES& t = Built().t;
    const size_t nScripts = t.rgScriptEntry.size();
    const size_t nMsgs = Built().script.rgMessage.size();
    // Script number 0 passes as well, since entry 0 is part of the table.
    const auto script = [&](WORD s, const std::string& what) { EXPECT_LT(s, nScripts) << what; };
    for (const EVENTOBJECT& e : t.rgEventObject)
    {
        script(e.wTriggerScript, "trigger");
        script(e.wAutoScript, "auto");
        // Sprite numbers below this count are the ones the art tests decode one by one, so staying
        // below it means a usable sprite set.
        EXPECT_LT(e.wSpriteNum, art::kMgoCount);
        EXPECT_LE(e.wTriggerMode, 8);
    }
    for (const SCRIPTENTRY& e : t.rgScriptEntry)
        if (e.wOperation == 0xFFFF)
        {
            // Operand 0 of a message instruction is an index into the message list.
            EXPECT_LT(e.rgwOperand[0], nMsgs);
        }
    for (const ENEMYTEAM& team : t.rgEnemyTeam)
    {
        // A team may not begin with 0xFFFF. In the loop below, 0 and 0xFFFF are both slots without
        // an enemy, and other values are object numbers that lead to the enemy table through
        // wEnemyID.
        ASSERT_NE(team.rgwEnemy[0], 0xFFFF);
        for (WORD o : team.rgwEnemy)
            if (o != 0 && o != 0xFFFF)
            {
                EXPECT_LT(t.rgObject[o].enemy.wEnemyID, t.rgEnemy.size());
            }
    }
    // Named objects: items, magics and poisons need their names; magic numbers index the table.
    const std::vector<std::string>& words = Built().words;
    for (const STORE& s : t.rgStore)
        for (WORD item : s.rgwItems)
            if (item != 0)
            {
                // Words and objects share one numbering, so an item's number is also the number of
                // its name. Item 0 is an empty shelf place.
                EXPECT_FALSE(words.at(item).empty()) << item;
            }
    for (int r = 0; r < MAX_PLAYER_ROLES; r++)
    {
        EXPECT_FALSE(words.at(t.PlayerRoles.rgwName[r]).empty());
        for (int k = 0; k < MAX_PLAYER_MAGICS; k++)
        {
            // The slot comes first and the role second in this array; the equipment array below is
            // laid out the same way. Swapping the indices would read another role's magic.
            const WORD m = t.PlayerRoles.rgwMagic[k][r];
            if (m != 0)
            {
                // Two steps are needed: the role holds an object number, and that object holds the
                // index into the magic table.
                EXPECT_LT(t.rgObject[m].magic.wMagicNumber, t.rgMagic.size());
            }
        }
        // Worn items have equip scripts, which every new game runs.
        for (int slot = 0; slot < MAX_PLAYER_EQUIPMENTS; slot++)
        {
            const WORD item = t.PlayerRoles.rgwEquipment[slot][r];
            if (item == 0) continue;
            const std::vector<SCRIPTENTRY> body = ScriptBody(t.rgObject[item].item.wScriptOnEquip);
            ASSERT_FALSE(body.empty());
            EXPECT_EQ(body[0].wOperation, 0x0018);
            // The first instruction names the body part as 11 plus the slot, so slot 0 needs 11
            // and slot 1 needs 12. A script with another number would put the item in the wrong
            // slot.
            EXPECT_EQ(body[0].rgwOperand[0], 11 + slot) << "equip script of item " << item;
        }
    }
    for (const MAGIC& m : t.rgMagic)
        if (m.wType != 9)
        {
            // Type 9 is left out because its wEffect is not held to the range of the effect
            // sprites in "fire.mkf".
            EXPECT_LT(m.wEffect, art::kFireCount);
        }
    for (size_t i = 0; i < t.rgEnemy.size(); i++)
    {
        EXPECT_GE(t.rgEnemy[i].wIdleFrames, 1) << i;
        EXPECT_GE(t.rgEnemy[i].wIdleAnimSpeed, 1) << i;
    }
    // The cave field's number is used as an index, so the table must be strictly longer than that
    // number.
    EXPECT_GT(t.rgBattleField.size(), static_cast<size_t>(art::kFbpFieldCave));
}

TEST(DemoStory, WordsAndMessagesAreGb2312TheEngineCanDraw)
{
    const DEMODATASET& ds = Built().ds;
    const KITBYTES& wordFile = ds.files.at("word.dat");
    EXPECT_FALSE(KIT_WordFileIsBig5(wordFile));
    const std::vector<std::string> words = KIT_ReadWordFile(wordFile);
    // Word numbers that may stay empty. They are only exempt from the check, so giving one of them
    // a text breaks nothing here.
    const std::set<int> unused = {0, 1, 16, 27, 36, 37, 38, 39, 40, 41, 57};
    for (int n = 2; n <= 60; n++)
        if (!unused.count(n))
        {
            EXPECT_FALSE(words.at(n).empty()) << "fixed word " << n;
        }
    std::vector<std::string> messages;
    std::string error;
    // Messages need two sources: the text in "m.msg" and the index in chunk 3 of "sss.mkf", which
    // tells where each one lies.
    ASSERT_TRUE(KIT_ReadMessages(ds.files.at("m.msg"), Chunk("sss.mkf", 3), &messages, &error)) << error;
    EXPECT_EQ(messages.size(), Built().script.rgMessage.size());
    // Every byte of 0x80 and up pairs with another inside the drawable rows.
    std::vector<std::string> all = words;
    all.insert(all.end(), messages.begin(), messages.end());
    for (const std::string& s : all)
        for (size_t i = 0; i < s.size(); i++)
        {
            // Without the cast a signed char of 0xC4 would be negative, compare below 0x80 and
            // slip through as plain ASCII.
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c < 0x80) continue;
            ASSERT_LT(i + 1, s.size()) << s;
            // The second byte is consumed here, so the next round begins on a new character. For
            // the bytes C4 E3 both checks pass and i moves on by two in all.
            const unsigned char d = static_cast<unsigned char>(s[++i]);
            EXPECT_TRUE(c >= 0xA1 && c <= 0xFE && d >= 0xA1 && d <= 0xFE) << s;
        }
}

namespace
{
// How far a message line reaches on the screen, in pixels from its first character, as the
// dialog draws it: control characters take no room, a '~' ends the line.
int LineWidth(const std::string& s)
{
    int w = 0;
    for (size_t i = 0; i < s.size(); i++)
    {
        const char c = s[i];
        if (c == '-' || c == '"' || c == '(' || c == ')') continue;
        if (c == '$')
        {
            // Two digits follow the '$', and the loop's own increment steps over the last of them:
            // "$05AB" goes on at 'A' and measures 16 pixels.
            i += 2;
            continue;
        }
        if (c == '~') break;
        // The escaped character is measured even if it is a control character, so a backslash with
        // a minus adds 8 pixels. At the end of the string i may now equal the size, hence the test
        // in the next line.
        if (c == '\\') i++;
        if (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x80)
            w += 16, i++;
        else
            w += 8;
    }
    return w;
}

// Looks only at the end of the line: an ASCII colon, or one of three two-byte codes, which include
// the full-width colon of GB 2312 (A3 BA). The size checks keep the indices valid for empty and
// one-byte lines.
bool IsTitle(const std::string& s)
{
    const size_t n = s.size();
    if (n >= 1 && s[n - 1] == ':') return true;
    if (n < 2) return false;
    const unsigned a = static_cast<unsigned char>(s[n - 2]), b = static_cast<unsigned char>(s[n - 1]);
    return (a == 0xA1 && (b == 0x47 || b == 0xC3)) || (a == 0xA3 && b == 0xBA);
}
} // namespace

// Every dialog line of the story stays on the screen and clear of the face beside it, questions
// clear of the yes/no boxes; description lines fit the item and magic menus.
TEST(DemoStory, DialogLinesFitTheirBoxes)
{
    std::vector<std::string> messages;
    std::string error;
    ASSERT_TRUE(KIT_ReadMessages(Built().ds.files.at("m.msg"), Chunk("sss.mkf", 3), &messages, &error)) << error;
    const KITTABLES& t = Built().t;
    // Entry numbers at which description scripts begin. The walk below needs them because nothing
    // in the entries themselves says that their messages go to a menu.
    std::set<WORD> descriptions;
    for (const OBJECT& o : t.rgObject)
        if (o.item.wScriptDesc != 0) descriptions.insert(o.item.wScriptDesc);
    constexpr int kLowerFaceLeft = 270 - 32; // faces are 64 pixels wide, centred at x 270

    // Where the next message would be drawn. The walk carries this from entry to entry, and
    // messages are measured against the place that is current when they come.
    enum PLACE
    {
        kUpper,
        kCenter,
        kLower,
        kWindow,
        kDescription
    } place = kUpper;
    bool fFace = false;
    // Message lines since the last other instruction, with titles left out.
    int nLine = 0;
    // The table is read straight through without following jumps, so place and face are those of
    // the entries written before a message. Entry 0 is skipped because the assembler reserves it.
    for (size_t e = 1; e < t.rgScriptEntry.size(); e++)
    {
        const SCRIPTENTRY& s = t.rgScriptEntry[e];
        if (descriptions.count(static_cast<WORD>(e))) place = kDescription;
        const WORD op = s.wOperation;
        if (op != 0xFFFF)
        {
            // The yes/no boxes cover the lower box and the centre's fourth line.
            if (op == 0x000A)
            {
                EXPECT_NE(place, kLower) << "entry " << e << ": a question under the yes/no boxes";
                // This has to run before nLine is reset below, since it asks how many lines stand
                // on the screen when the question comes.
                EXPECT_FALSE(place == kCenter && nLine > 3) << "entry " << e;
            }
            nLine = 0;
            if (op <= 0x0002) place = kUpper, fFace = false;
            if (op == 0x003B) place = kCenter;
            // The comma joins two assignments: the place, then the face flag. The operand is read
            // as signed, so 0xFFFF is -1 and counts as no face.
            if (op == 0x003C || op == 0x003D)
                place = op == 0x003C ? kUpper : kLower, fFace = static_cast<SHORT>(s.rgwOperand[0]) > 0;
            if (op == 0x003E) place = kWindow;
            continue;
        }
        ASSERT_LT(s.rgwOperand[0], messages.size());
        const std::string& m = messages[s.rgwOperand[0]];
        SCOPED_TRACE("entry " + std::to_string(e) + ": " + KIT_ToUtf8Lossy(m, false));
        const int w = LineWidth(m);
        // A title is recognised only where a page of four lines begins, and is then neither
        // counted nor measured. The same words later in a page are ordinary text and must fit.
        if (nLine % 4 == 0 && (place == kUpper || place == kLower) && IsTitle(m)) continue;
        nLine++;
        switch (place)
        {
            // Text starts at x 96 beside a face and at 44 without one. With a face that leaves 224
            // pixels, or 14 double-byte characters.
            case kUpper: EXPECT_LE((fFace ? 96 : 44) + w, 320); break;
            // A lower face stands on the right, so text from x 20 must end by 238: 218 pixels,
            // enough for 13 double-byte characters.
            case kLower: EXPECT_LE((fFace ? 20 : 44) + w, fFace ? kLowerFaceLeft : 320); break;
            case kCenter: EXPECT_LE(80 + w, 320); break;
            // At 40 bytes the box starts at 160 - 160 = 0, the left edge of the screen; one more
            // byte would push it off.
            case kWindow: EXPECT_LE(static_cast<int>(m.size()), 40); break; // the box starts at 160 - 4 x bytes
            case kDescription: EXPECT_LE(100 + w, 320); break;
        }
        if (place == kWindow) place = kUpper, fFace = false; // a window message ends the dialog
    }
}

TEST(DemoStory, MoviesPlayBackToTheArtFrames)
{
    for (int movie : {art::kRngTrademark, art::kRngStory})
    {
        SCOPED_TRACE(movie);
        std::vector<KITBYTES> pictures;
        std::string error;
        ASSERT_TRUE(KIT_DecodeRNGMovie(Chunk("rng.mkf", movie), &pictures, &error)) << error;
        // Compares the number of pictures and every byte, so the movie coding must lose nothing
        // against the frames that were drawn.
        EXPECT_TRUE(pictures == DEMO_DrawMovie(movie));
    }
    EXPECT_GE(Built().ds.archives.at("rng.mkf").size(), 12u);
}

TEST(DemoStory, ScriptAssemblerResolvesAndRefuses)
{
    // A false return is how a resolver reports an unknown name, which the assembler must turn into
    // an error; the place resolver below works the same way.
    const auto symbols = [](const std::string& name, int* v)
    {
        if (name != "item.herb") return false;
        *v = 100;
        return true;
    };
    const auto places = [](const std::string& name, int cell[3])
    {
        if (name != "home") return false;
        // A place fills all three operands, which is why "place_party %home 1" in the bad list has
        // too many.
        cell[0] = 10, cell[1] = 30, cell[2] = 1;
        return true;
    };
    KITSCRIPT s;
    std::string error;
    ASSERT_TRUE(KIT_AssembleScripts("@a\n  place_party %home   # place\nsay \"你\"好\" # a note\njump @b 2\n@b\n"
                                    "change_hp 0 -8\ngive_item item.herb\n",
                                    "t.txt", symbols, places, false, &s, &error))
        << error;
    // Five instructions plus the reserved entry 0. Labels and notes take no entry, so @b is entry
    // 4, and the jump to it stands before its definition.
    ASSERT_EQ(s.rgEntry.size(), 6u);
    EXPECT_EQ(s.rgEntry[0].wOperation, 0);
    EXPECT_EQ(s.labels.at("@a"), 1);
    // Operation and three operands for entries 1 to 5. Operands left out are 0, and -8 is stored
    // as its 16-bit pattern 0xFFF8.
    const WORD expect[][4] = {{0x0046, 10, 30, 1},
                              {0xFFFF, 0, 0, 0},
                              {0x0003, 4, 2, 0},
                              {0x001B, 0, 0xFFF8, 0},
                              {0x001F, 100, 0, 0}};
    for (size_t i = 0; i < 5; i++)
    {
        EXPECT_EQ(s.rgEntry[i + 1].wOperation, expect[i][0]) << i;
        for (int k = 0; k < 3; k++) EXPECT_EQ(s.rgEntry[i + 1].rgwOperand[k], expect[i][k + 1]) << i;
    }
    // The quote inside the text survives, so a say line ends at its last quote and not at the
    // second one.
    EXPECT_EQ(s.rgMessage, std::vector<std::string>{"你\"好"});

    // Raw instructions only where allowed: a data set's broken entries round-trip through them.
    ASSERT_TRUE(KIT_AssembleScripts(".entry0 7 1 2 3\nop 0x0032 5\nmsg 9\n", "t.txt", nullptr, nullptr, true, &s, &error))
        << error;
    // The same script object is used again, and its earlier entries must be gone: entry 0 now
    // holds what ".entry0" gave it.
    EXPECT_EQ(s.rgEntry[0].wOperation, 7);
    EXPECT_EQ(s.rgEntry[0].rgwOperand[2], 3);
    EXPECT_EQ(s.rgEntry[1].wOperation, 0x0032);
    EXPECT_EQ(s.rgEntry[2].wOperation, 0xFFFF);
    EXPECT_EQ(s.rgEntry[2].rgwOperand[0], 9);

    const struct
    {
        const char* text;
        // Only a part of the expected error text. Where it begins with "t.txt:2:", the reported
        // line number is checked as well.
        const char* problem;
    } bad[] = {
        {"op 0x0032\n", "t.txt:1: raw instructions ('op') are not allowed here"},
        {"jump_far 1\n", "'jump_far' is not a known instruction"},
        {"jump @nowhere\n", "t.txt:1: unknown label @nowhere"},
        {"stop_resume_next\ngive_item item.sword\n", "t.txt:2: unknown symbol item.sword"},
        {"place_party %home 1\n", "more than three operands"},
        {"change_money 70000\n", "does not fit 16 bits"},
        {"@x\nstop\n@x\n", "defined twice"},
        {"jump @end\n@end\n", "followed by no entry"},
        {"place_party %away\n", "unknown place %away"},
        {"say hello\n", "a say line is: say \"TEXT\""},
        {"say \"hello\" more\n", "a say line is"},
    };
    for (const auto& c : bad)
    {
        EXPECT_FALSE(KIT_AssembleScripts(c.text, "t.txt", symbols, places, false, &s, &error)) << c.text;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}
