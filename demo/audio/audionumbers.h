// Song ("mus.mkf", "musics/NNN.mid") and sound-effect ("sounds.mkf") numbers of the demo data set,
// for the tables and scripts that refer to them. Every number below the highest one is a valid
// chunk: unused songs are short silent songs, unused sounds short silent waves.
#pragma once

namespace demoaudio
{
// Songs. 0 is silence for the engine (the chunk itself is a silent song: the player rejects the
// whole archive when chunk 0 is not a song).
inline constexpr int kSongSilence = 0;
inline constexpr int kSongSpare = 1;
inline constexpr int kSongBossVictory = 2;  // fixed: fanfare after a boss battle (plays once)
inline constexpr int kSongVictory = 3;      // fixed: fanfare after a normal battle (plays once)
inline constexpr int kSongOpeningMenu = 4;  // fixed
inline constexpr int kSongTitle = 5;        // fixed
inline constexpr int kSongVillage = 6;      // field: the village scene
inline constexpr int kSongWilds = 7;        // field: the mountain path / outside scene
inline constexpr int kSongBattle = 8;       // battle music (0x0045)
inline constexpr int kSongEnding3 = 9;      // fixed: ending, scrolling pictures
inline constexpr int kSongBossBattle = 10;  // battle music for a boss fight
inline constexpr int kSongSorrow = 11;      // field/story: a slow, sad theme for a scene or a dialog
inline constexpr int kSongShrine = 12;      // field: a calm temple / inner room theme
inline constexpr int kSongRuins = 13;       // field: caves and ruins, slow and hollow
inline constexpr int kSongDanger = 14;      // story: danger near, a heartbeat drum
inline constexpr int kSongNight = 15;       // field: night, a quiet flute
inline constexpr int kSongMarket = 16;      // field: a busy town
inline constexpr int kSongEnding2 = 17;     // fixed: ending, movies and pictures 77-68
inline constexpr int kSongFinalBattle = 18; // battle music for the last fight
inline constexpr int kSongMischief = 19;    // story: a comic moment
inline constexpr int kSongResolve = 20;     // story: setting out, heroic
inline constexpr int kSongLullaby = 21;     // story: memories, soft
inline constexpr int kSongChase = 22;       // story: a chase or a race against time
inline constexpr int kSongRite = 23;        // story: a ceremony, bells and a slow drum
inline constexpr int kSongEnding1 = 25;     // fixed: ending, pictures 75/74 and the animation
inline constexpr int kSongEnding0 = 26;     // fixed: ending, first movie part
inline constexpr int kSongJingle = 61;      // fixed: a song started by 0x0043 with this number plays once
inline constexpr int kSongCount = 62;       // chunks in "mus.mkf" (0 .. 61, none empty)

// Sound effects.
inline constexpr int kSoundSilence = 0;
inline constexpr int kSoundSwing = 1;        // weapon swing (PLAYERROLES rgwWeaponSound)
inline constexpr int kSoundHit = 2;          // blow lands (PLAYERROLES rgwAttackSound)
inline constexpr int kSoundCritical = 3;     // critical hit (rgwCriticalSound)
inline constexpr int kSoundPlayerDeath = 4;  // a party member falls (rgwDeathSound)
inline constexpr int kSoundPlayerDying = 5;  // low health groan (rgwDyingSound)
inline constexpr int kSoundCover = 6;        // a friend covers another (rgwCoverSound)
inline constexpr int kSoundCast = 7;         // a party member casts (rgwMagicSound)
inline constexpr int kSoundEnemyAttack = 8;  // ENEMY wAttackSound
inline constexpr int kSoundEnemyAction = 9;  // ENEMY wActionSound (steps forward)
inline constexpr int kSoundEnemyMagic = 10;  // ENEMY wMagicSound
inline constexpr int kSoundEnemyDeath = 11;  // ENEMY wDeathSound
inline constexpr int kSoundEnemyCall = 12;   // ENEMY wCallSound (calls for help)
inline constexpr int kSoundFire = 13;        // MAGIC wSound: fire
inline constexpr int kSoundIce = 14;         // MAGIC wSound: water / ice
inline constexpr int kSoundThunder = 15;     // MAGIC wSound: thunder
inline constexpr int kSoundWind = 16;        // MAGIC wSound: wind
inline constexpr int kSoundEarth = 17;       // MAGIC wSound: earth / rock
inline constexpr int kSoundHeal = 18;        // MAGIC wSound: healing
inline constexpr int kSoundPoison = 19;      // MAGIC wSound: poison / curse
inline constexpr int kSoundSummon = 20;      // MAGIC wSound: summoned creature
inline constexpr int kSoundTrance = 21;      // MAGIC wSound: transformation (type 8)
inline constexpr int kSoundDoor = 22;        // 0x0047: a door opens
inline constexpr int kSoundChest = 23;       // 0x0047: a chest opens
inline constexpr int kSoundCoin = 24;        // 0x0047: money changes hands
inline constexpr int kSoundItemGet = 25;     // 0x0047: an item is received
inline constexpr int kSoundSplash = 26;      // 0x0047: water splash / falling
inline constexpr int kSoundChime = 27;       // 0x0047: a bell / something revealed
inline constexpr int kSoundItemGlow = 28;    // fixed: item used in battle
inline constexpr int kSoundBuff = 29;        // MAGIC wSound: strengthening / protection
inline constexpr int kSoundClash = 30;       // blades meet: a metallic ring
inline constexpr int kSoundBite = 31;        // a beast bites
inline constexpr int kSoundSting = 32;       // an insect stings
inline constexpr int kSoundRoar = 33;        // a great beast roars (a boss's call or magic)
inline constexpr int kSoundSquelch = 34;     // a slime strikes
inline constexpr int kSoundCollapse = 35;    // a great foe falls
inline constexpr int kSoundThrow = 36;       // something thrown flies past
inline constexpr int kSoundGuard = 37;       // a guard is raised
inline constexpr int kSoundSnatch = 38;      // something is stolen
inline constexpr int kSoundDrain = 39;       // MAGIC wSound: life drained
inline constexpr int kSoundDaze = 40;        // MAGIC wSound: sleep or confusion
inline constexpr int kSoundHoly = 41;        // MAGIC wSound: a pure light
inline constexpr int kSoundShadow = 42;      // MAGIC wSound: dark power
inline constexpr int kSoundQuake = 43;       // MAGIC wSound or 0x0047: the ground shakes
inline constexpr int kSoundBlast = 44;       // an explosion
inline constexpr int kSoundRevive = 46;      // MAGIC wSound: a fallen friend rises
inline constexpr int kSoundSteps = 47;       // 0x0047: footsteps
inline constexpr int kSoundBird = 48;        // 0x0047: a bird calls
inline constexpr int kSoundStream = 49;      // 0x0047: running water
inline constexpr int kSoundGong = 50;        // 0x0047: a great gong
inline constexpr int kSoundCrackle = 51;     // 0x0047: a fire crackles
inline constexpr int kSoundShatter = 52;     // 0x0047: a seal breaks like glass
inline constexpr int kSoundWings = 53;       // 0x0047: wings beat
inline constexpr int kSoundKnock = 54;       // 0x0047: a knock on wood
inline constexpr int kSoundAlarm = 55;       // 0x0047: drums of alarm
inline constexpr int kSoundWail = 56;        // a ghostly wail
inline constexpr int kSoundWarp = 57;        // 0x0047: carried away in a flash
inline constexpr int kSoundFoxYip = 58;      // 0x0047: the fox spirit yips
inline constexpr int kSoundEscape = 45;      // fixed: enemies or party run away
inline constexpr int kSoundReady = 78;       // fixed: channel 1, a party member is ready
inline constexpr int kSoundCoopCharge = 157; // fixed: cooperative magic charges up
inline constexpr int kSoundReinforce = 212;  // fixed: enemy reinforcements appear
inline constexpr int kSoundCount = 213;      // chunks in "sounds.mkf" (0 .. 212, all valid WAVE)
} // namespace demoaudio
