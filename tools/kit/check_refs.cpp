// The reference checks tables and scripts share: a number that names a script, an object, an
// item, a magic, an enemy, a team, a poison, a sound, a sprite or a scene.
#include "tools/kit/checker.h"

void CHECKER::RefScript(const std::string& file, int chunk, const std::string& where, WORD w, SCRIPTMODE mode)
{
    // Number 0 means no script. Without loaded tables there is no entry count to compare with.
    if (w == 0 || !m_fTablesLoaded) return;
    if (w >= m_pData->nScriptEntry)
    {
        Error(file, chunk,
              where + ": script " + CHECK_Num(w) + " is beyond the " + CHECK_Num(m_pData->nScriptEntry) +
                  " script entries");
        return;
    }
    // The script is only queued here with the mode it runs in, not followed. That keeps chains of
    // references from nesting and leaves duplicates to whoever empties the list.
    m_todo.emplace_back(w, mode);
}

void CHECKER::RefObject(const std::string& file, int chunk, const std::string& where, WORD w,
                        const char* kind)
{
    // A pure range check: every number below MAX_OBJECTS passes, 0 included.
    if (w >= MAX_OBJECTS)
        Error(file, chunk,
              where + ": " + kind + " object " + CHECK_Num(w) + " is beyond the " + CHECK_Num(MAX_OBJECTS) +
                  " objects");
}

void CHECKER::RefItem(const std::string& file, int chunk, const std::string& where, WORD w)
{
    if (w == 0) return;
    // The range test must come before rgObject is indexed. RefObject is called just for its
    // wording and always reports here.
    if (w >= MAX_OBJECTS)
    {
        RefObject(file, chunk, where, w, "item");
        return;
    }
    // Which view of the object record is read follows from how the number is used, here as an
    // item; RefMagic, RefEnemy and RefPoison read the same array through their own member.
    const OBJECT_ITEM& item = m_pData->rgObject[w].item;
    const std::string what = where + ": item " + CHECK_Num(w);
    if (item.wBitmap != 0 && !NonEmpty("ball.mkf", item.wBitmap))
        Warn("sss.mkf", 2, what + " picture " + CHECK_Num(item.wBitmap) + " (ball.mkf) is missing");
    // Problems in the object's own record are filed under sss.mkf chunk 2, where they have to be
    // mended, with the text still naming who led there.
    RefScript("sss.mkf", 2, what + " use script", item.wScriptOnUse, kModeTrigger);
    RefScript("sss.mkf", 2, what + " equip script", item.wScriptOnEquip, kModeTrigger);
    RefScript("sss.mkf", 2, what + " throw script", item.wScriptOnThrow, kModeTrigger);
    RefScript("sss.mkf", 2, what + " description", item.wScriptDesc, kModeAuto);
    // Words count from 0, so with 600 words object 600 is the first without a name. This is filed
    // under the file that made the reference.
    if (w >= m_nWords)
        Warn(file, chunk, what + " has no name (word.dat holds " + CHECK_Num(m_nWords) + " words)");
}

void CHECKER::RefMagic(const std::string& file, int chunk, const std::string& where, WORD w)
{
    if (w == 0) return;
    if (w >= MAX_OBJECTS)
    {
        RefObject(file, chunk, where, w, "magic");
        return;
    }
    const OBJECT_MAGIC& magic = m_pData->rgObject[w].magic;
    const std::string what = where + ": magic " + CHECK_Num(w);
    // An object only points to its MAGIC record by number. CheckMagicRecord indexes the table
    // without a test of its own, so the number must be proved in range first.
    if (magic.wMagicNumber >= m_pData->nMagic)
    {
        Error("sss.mkf", 2,
              what + " magic number " + CHECK_Num(magic.wMagicNumber) + " is beyond the " +
                  CHECK_Num(m_pData->nMagic) + " MAGIC records");
        return;
    }
    CheckMagicRecord(magic.wMagicNumber);
    RefScript("sss.mkf", 2, what + " success script", magic.wScriptOnSuccess, kModeTrigger);
    RefScript("sss.mkf", 2, what + " use script", magic.wScriptOnUse, kModeTrigger);
    // The magic's description script is held in the field called wReserved3, and is queued in the
    // same mode as an item's description.
    RefScript("sss.mkf", 2, what + " description", magic.wReserved3, kModeAuto);
    if (w >= m_nWords)
        Warn(file, chunk, what + " has no name (word.dat holds " + CHECK_Num(m_nWords) + " words)");
}

void CHECKER::RefEnemy(const std::string& file, int chunk, const std::string& where, WORD w)
{
    if (w == 0) return;
    if (w >= MAX_OBJECTS)
    {
        RefObject(file, chunk, where, w, "enemy");
        return;
    }
    const OBJECT_ENEMY& enemy = m_pData->rgObject[w].enemy;
    const std::string what = where + ": enemy " + CHECK_Num(w);
    // Same order as in RefMagic: the record number is tested before CheckEnemyRecord uses it as an
    // index.
    if (enemy.wEnemyID >= m_pData->nEnemy)
    {
        Error("sss.mkf", 2,
              what + " enemy number " + CHECK_Num(enemy.wEnemyID) + " is beyond the " +
                  CHECK_Num(m_pData->nEnemy) + " ENEMY records");
        return;
    }
    CheckEnemyRecord(enemy.wEnemyID);
    // The battle sprite has the number of the enemy record, not of the object.
    if (!NonEmpty("abc.mkf", enemy.wEnemyID))
        Warn("abc.mkf", enemy.wEnemyID, what + " has no battle sprite (invisible)");
    RefScript("sss.mkf", 2, what + " turn-start script", enemy.wScriptOnTurnStart, kModeTrigger);
    RefScript("sss.mkf", 2, what + " battle-end script", enemy.wScriptOnBattleEnd, kModeTrigger);
    RefScript("sss.mkf", 2, what + " ready script", enemy.wScriptOnReady, kModeTrigger);
}

void CHECKER::RefPoison(const std::string& file, int chunk, const std::string& where, WORD w)
{
    if (w == 0) return;
    if (w >= MAX_OBJECTS)
    {
        RefObject(file, chunk, where, w, "poison");
        return;
    }
    const OBJECT_POISON& poison = m_pData->rgObject[w].poison;
    const std::string what = where + ": poison " + CHECK_Num(w);
    RefScript("sss.mkf", 2, what + " player script", poison.wPlayerScript, kModeTrigger);
    RefScript("sss.mkf", 2, what + " enemy script", poison.wEnemyScript, kModeTrigger);
}

void CHECKER::RefSound(const std::string& file, int chunk, const std::string& where, WORD w)
{
    // A missing archive would make every sound reference a finding, so it is passed over here.
    if (w == 0 || !Arc("sounds.mkf").fPresent) return;
    if (!NonEmpty("sounds.mkf", w))
        Warn(file, chunk, where + ": sound " + CHECK_Num(w) + " (sounds.mkf) is missing (silent)");
    else
        UsedSound(w, where);
}

void CHECKER::RefSong(const std::string& file, int chunk, const std::string& where, WORD w)
{
    if (w == 0 || !Arc("mus.mkf").fPresent) return;
    if (!NonEmpty("mus.mkf", w))
        Warn(file, chunk, where + ": song " + CHECK_Num(w) + " (mus.mkf) is missing (silence)");
    else
        UsedSong(w, where);
}

void CHECKER::RefWalkSprite(const std::string& file, int chunk, const std::string& where, WORD w,
                            bool required)
{
    if (w == 0)
    {
        // Number 0 is an error only for callers that cannot do without a sprite.
        if (required) Error(file, chunk, where + ": no walking sprite");
        return;
    }
    // Three outcomes: a missing chunk is charged to the reference, an unusable set too unless the
    // chunk itself already carries an error, and a usable set gives nothing.
    if (!NonEmpty("mgo.mkf", w))
        Error(file, chunk, where + ": sprite " + CHECK_Num(w) + " (mgo.mkf) is missing or empty");
    else if (SpriteFrames("mgo.mkf", w) < 0 && !Damaged("mgo.mkf", w))
        Error(file, chunk, where + ": sprite " + CHECK_Num(w) + " (mgo.mkf) is not a usable sprite set");
}

void CHECKER::RefScene(const std::string& file, int chunk, const std::string& where, WORD w)
{
    // Scene numbers count from 1 while rgScene counts from 0: scene 1 is entry 0 and scene
    // MAX_SCENES is the last one. Rejecting 0 here also keeps w - 1 from going below the array.
    if (w == 0 || w > MAX_SCENES)
    {
        Error(file, chunk, where + ": scene " + CHECK_Num(w) + " is outside 1 to " + CHECK_Num(MAX_SCENES));
        return;
    }
    if (m_fTablesLoaded && MapFails(m_pData->rgScene[w - 1].wMapNum))
        Error(file, chunk, where + ": scene " + CHECK_Num(w) + " has no loadable map");
}

void CHECKER::CheckEnemyRecord(int i)
{
    // The same record can be reached from many teams and objects; it is checked the first time
    // only. The caller has already proved i in range.
    if (!m_rgEnemyDone.insert(i).second) return;
    const GAMEDATA& g = *m_pData;
    const ENEMY& e = g.lprgEnemy[i];
    const std::string who = "enemy record " + CHECK_Num(i);
    if (e.wIdleFrames == 0 || e.wIdleAnimSpeed == 0)
        Warn("data.mkf", 1, who + ": idle frames and idle speed must be at least 1");
    // The value 0xFFFF is not an object number and is skipped, as RefMagic would report it as
    // beyond the objects.
    if (e.wMagic != 0xFFFF) RefMagic("data.mkf", 1, who + " magic", e.wMagic);
    RefItem("data.mkf", 1, who + " attack item", e.wAttackEquivItem);
    RefItem("data.mkf", 1, who + " steal item", e.wStealItem);
    for (WORD s : {e.wAttackSound, e.wActionSound, e.wMagicSound, e.wDeathSound, e.wCallSound})
        RefSound("data.mkf", 1, who, s);
    // No sprite or an unusable one gives -1, which skips the frame comparison below.
    const int frames = NonEmpty("abc.mkf", i) ? SpriteFrames("abc.mkf", i) : -1;
    // The three animations lie in one set, so their lengths add up: 4 idle, 2 magic and 3 attack
    // frames need a set of 9.
    const int need = e.wIdleFrames + e.wMagicFrames + e.wAttackFrames;
    if (frames >= 0 && frames < need)
        Warn("abc.mkf", i,
             who + " needs " + CHECK_Num(need) + " frames, the sprite set has " + CHECK_Num(frames));
}

void CHECKER::RefTeam(const std::string& file, int chunk, const std::string& where, WORD i)
{
    const GAMEDATA& g = *m_pData;
    // Tested before the team is marked as done, so every bad reference is reported at its own
    // place, while a good team is examined once.
    if (i >= g.nEnemyTeam)
    {
        Error(file, chunk,
              where + ": enemy team " + CHECK_Num(i) + " is beyond the " + CHECK_Num(g.nEnemyTeam) +
                  " teams");
        return;
    }
    if (!m_rgTeamDone.insert(i).second) return;
    const ENEMYTEAM& t = g.lprgEnemyTeam[i];
    bool fAny = false;
    // A slot of 0xFFFF ends the team, whereas 0 is just an empty place: in 0, 5, 0xFFFF enemy 5 is
    // still checked.
    for (WORD e : t.rgwEnemy)
    {
        if (e == 0xFFFF) break;
        fAny |= e != 0;
        RefEnemy("data.mkf", 2, "team " + CHECK_Num(i), e);
    }
    if (t.rgwEnemy[0] == 0xFFFF)
        Error("data.mkf", 2, "team " + CHECK_Num(i) + " ends before its first slot");
    else if (!fAny)
        Warn("data.mkf", 2, "team " + CHECK_Num(i) + " holds no enemy");
}

void CHECKER::CheckMagicRecord(int i)
{
    // Marking the record before its contents are followed also ends the recursion below, when two
    // summons name each other as effect.
    if (!m_rgMagicDone.insert(i).second) return;
    const GAMEDATA& g = *m_pData;
    const MAGIC& m = g.lprgMagic[i];
    const std::string who = "magic record " + CHECK_Num(i);
    // In a type 9 record wEffect is the number of another MAGIC record and the creature comes from
    // wSummonEffect. In all other types wEffect is a chunk of fire.mkf.
    if (m.wType == 9)
    {
        // Creature sprites start at chunk kSummonBase of f.mkf, so the base is added before the
        // number is looked up and in the findings.
        if (m.wSummonEffect + kSummonBase >= Count("f.mkf") ||
            !NonEmpty("f.mkf", m.wSummonEffect + kSummonBase))
            Warn("f.mkf", m.wSummonEffect + kSummonBase, who + ": summoned creature is missing");
        // The effect has to be reachable through an object, so all objects are searched for one
        // that carries this magic number.
        bool found = false;
        for (int o = 0; o < MAX_OBJECTS && !found; o++) found = g.rgObject[o].magic.wMagicNumber == m.wEffect;
        if (!found)
            Error("data.mkf", 4,
                  who + ": no object carries the summon's effect magic " + CHECK_Num(m.wEffect));
        else if (m.wEffect < g.nMagic && m.wEffect != i)
        {
            // The effect record may not be referenced from elsewhere, so it is checked from here.
            // The condition above has kept it inside the table and different from this record.
            CheckMagicRecord(m.wEffect);
            const WORD type = g.lprgMagic[m.wEffect].wType;
            if (type < 1 || type > 3)
                Warn("data.mkf", 4,
                     who + ": the summon's effect magic " + CHECK_Num(m.wEffect) + " has type " +
                         CHECK_Num(type) + " (1 to 3 draw without a target)");
        }
    }
    else if (!NonEmpty("fire.mkf", m.wEffect))
        Warn("fire.mkf", m.wEffect, who + ": effect is missing (animation skipped)");
    else if (const int frames = SpriteFrames("fire.mkf", m.wEffect); frames >= 0 && m.wSoundDelay > frames)
        Warn("data.mkf", 4,
             who + ": sound delay " + CHECK_Num(m.wSoundDelay) + " is past the " + CHECK_Num(frames) +
                 " effect frames");
    // Reached for summons and ordinary magic alike.
    RefSound("data.mkf", 4, who, m.wSound);
}
