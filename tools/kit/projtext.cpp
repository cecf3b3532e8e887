// The text of a project: words, messages, scripts and tables, unpacked together and built from
// their sources (the say lines of the scripts are messages, the tables name scripts by label).
#include "tools/kit/json.h"
#include "tools/kit/projkinds.h"
#include "tools/kit/tables.h"
#include "tools/kit/text.h"

#include "data/gametable.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace
{
// These paths are relative to the project folder and serve both directions. The build recognises
// an entry that depends on the scripts by finding exactly this string among its sources.
constexpr const char* kScripts = "scripts.asm";
constexpr const char* kMessages = "messages.txt";
constexpr const char* kWords = "words.txt";

// The source of each table, in GAMETABLE order.
constexpr const char* kTableFiles[kTableCount] = {
    "tables/events.json",    "tables/scenes.json",  "tables/objects.json",    "",
    "tables/stores.json",    "tables/enemies.json", "tables/teams.json",      "tables/roles.json",
    "tables/magic.json",     "tables/fields.json",  "tables/levelmagic.json", "tables/effects.json",
    "tables/positions.json", "tables/levels.json",
};

const char* const kWordsHeader = "# Words (word.dat): NUMBER TEXT, one a line, UTF-8 (\\xNN is a raw byte); "
                                 "numbers left out are empty.\n";
const char* const kMessagesHeader =
    "# Messages (m.msg) that no say line of scripts.asm makes: NUMBER TEXT, UTF-8 (\\xNN is a raw byte).\n"
    "# The say lines are messages 0, 1, ... in their order; these numbers come after them.\n";

// These tables get scripts.asm as an additional source, because their text names script entries by
// label. An edit that moves a label changes the entry number stored in the table, so the table has
// to be built again even when its own JSON is untouched.
bool TablesHaveLabels(GAMETABLE t)
{
    return t == kTableEventObject || t == kTableScene || t == kTableObject;
}

std::string AsText(const KITBYTES& b)
{
    return std::string(b.begin(), b.end());
}
KITBYTES AsBytes(const std::string& s)
{
    return KITBYTES(s.begin(), s.end());
}

// The line of the entry numbered n in the numbered-text form, 0 when it has none.
size_t LineOfNumber(const std::string& text, size_t n)
{
    const std::string prefix = std::to_string(n);
    size_t line = 1;
    for (size_t pos = 0; pos < text.size(); line++)
    {
        // A last line without a newline ends at the end of the text; pos then moves past the size
        // and the loop stops.
        const size_t eol = std::min(text.find('\n', pos), text.size());
        if (text.compare(pos, prefix.size(), prefix) == 0 &&
            (pos + prefix.size() == eol || text[pos + prefix.size()] == ' ' ||
             text[pos + prefix.size()] == '\r'))
            return line;
        pos = eol + 1;
    }
    return 0;
}

// Numbered text to encoded entries, errors at their line.
bool EncodeNumbered(const std::string& text, const std::string& name, std::vector<std::string>* gb,
                    std::vector<bool>* given, std::string* error)
{
    std::vector<std::string> utf8;
    if (!KIT_ParseNumberedText(text, name, &utf8, error)) return false;
    // Both lists are indexed by entry number. They differ in meaning for empty entries: with lines
    // for 0 and 2 only, entry 1 is empty and given[1] is false, while a bare "1" on its own line
    // leaves the entry empty but sets given[1].
    gb->assign(utf8.size(), std::string());
    given->assign(utf8.size(), false);
    for (size_t n = 0; n < utf8.size(); n++)
    {
        const size_t line = LineOfNumber(text, n);
        (*given)[n] = line != 0;
        std::vector<std::string> one;
        // Entries are encoded one at a time so that a failure belongs to a known number and thus
        // to a line. In that call the entry is number 0, so the "entry 0: " prefix, nine
        // characters long, is cut off and replaced by the file and line.
        if (!KIT_EncodeEntries({utf8[n]}, "", &one, error))
        {
            *error = name + ":" + std::to_string(line) + ": " + error->substr(error->find("entry 0: ") + 9);
            return false;
        }
        (*gb)[n] = one[0];
    }
    return true;
}

// The tables of a data set loaded by the engine's loader, from memory.
struct LOADEDTABLES
{
    std::unique_ptr<GAMEDATA> g{new GAMEDATA()};
    bool fLoaded = false;
    // QEL_FreeStaticTables runs only after a successful load, and it runs before the member g
    // releases the structure itself.
    ~LOADEDTABLES()
    {
        if (fLoaded) QEL_FreeStaticTables(g.get());
    }
    // The engine's loader wants archive streams, so the chunks are packed into MKF images in
    // memory. Both images are locals that the streams read from, which is why the streams are
    // closed before returning. Call this once per object: the memset would wipe what an earlier
    // load left for the destructor to free.
    void Load(const std::vector<KITBYTES>& sss, const std::vector<KITBYTES>& data)
    {
        KITBYTES sssFile = KIT_BuildMKF(sss), dataFile = KIT_BuildMKF(data);
        FILE* fpSSS = fmemopen(sssFile.data(), sssFile.size(), "rb");
        FILE* fpDATA = fmemopen(dataFile.data(), dataFile.size(), "rb");
        GAMETABLE failed;
        memset(g.get(), 0, sizeof(GAMEDATA));
        // The loader returns 0 for success. The new-game tables are loaded only after that, and on
        // failure fLoaded stays false, which callers must test before using g.
        if (fpSSS != nullptr && fpDATA != nullptr &&
            QEL_LoadStaticTables(g.get(), fpSSS, fpDATA, &failed) == 0)
        {
            fLoaded = true;
            QEL_LoadNewGameTables(g.get(), fpSSS, fpDATA);
        }
        if (fpSSS != nullptr) fclose(fpSSS);
        if (fpDATA != nullptr) fclose(fpDATA);
    }
};

// Null means that the archive or the chunk number is absent; a chunk that exists but is empty
// gives a valid pointer to empty bytes. The pointer leads into ds and lasts as long as its chunk
// list is unchanged.
const KITBYTES* Chunk(const KITDATASET& ds, const char* archive, size_t n)
{
    const auto it = ds.archives.find(archive);
    return it != ds.archives.end() && n < it->second.size() ? &it->second[n] : nullptr;
}

bool Encode(const std::string& utf8, bool fBig5, std::string* out, std::string* error)
{
    return fBig5 ? KIT_Utf8ToBig5(utf8, out, error) : KIT_Utf8ToGB2312(utf8, out, error);
}

// The script source and the messages it says, when they give the stored table and messages back.
bool ScriptsRoundTrip(const std::string& text, const KITBYTES& table,
                      const std::vector<std::string>& messages, bool fBig5, KITSCRIPT* script)
{
    std::string error;
    if (!KIT_AssembleScripts(text, kScripts, nullptr, nullptr, true, script, &error)) return false;
    // The messages made by say lines must be the first ones stored, in the same order. Having
    // fewer than the stored count is fine, since the rest can go to messages.txt, but a surplus or
    // one differing byte rejects the whole script source.
    if (KIT_WriteTable(script->rgEntry) != table || script->rgMessage.size() > messages.size()) return false;
    for (size_t n = 0; n < script->rgMessage.size(); n++)
    {
        std::string stored;
        if (!Encode(script->rgMessage[n], fBig5, &stored, &error) || stored != messages[n]) return false;
    }
    return true;
}
} // namespace

// Each part is turned into text, built back with the same helpers PROJTEXT uses, and offered as
// text only if the result matches what was stored; otherwise keepRaw takes it. The order matters:
// words supply names for scripts and tables, messages supply the say lines, and the scripts decide
// which messages go to messages.txt and which labels the tables can use.
void PROJ_UnpackText(const KITDATASET& ds, PROJFILES* files, std::vector<KITPROJECTENTRY>* entries,
                     std::vector<std::string>* notes)
{
    // A chunk with bytes becomes "raw", an empty chunk becomes "empty" with no source and no note,
    // and a loose file becomes "file" even when it has no bytes. For example, sss.mkf chunk 4 goes
    // to "sss/004.bin" and m.msg to "files/m.msg".
    const auto keepRaw =
        [&](const std::string& file, int chunk, const KITBYTES& bytes, const std::string& why)
    {
        KITPROJECTENTRY e;
        e.file = file;
        e.chunk = chunk;
        e.kind = chunk >= 0 ? (bytes.empty() ? "empty" : "raw") : "file";
        const std::string source = chunk >= 0 ? PROJ_ChunkStem(file, chunk) + ".bin" : "files/" + file;
        if (e.kind != "empty")
        {
            e.sources = {source};
            (*files)[source] = bytes;
            e.note = why;
            notes->push_back(file + (chunk >= 0 ? ":" + std::to_string(chunk) : "") + ": kept as " + source +
                             ": " + why);
        }
        entries->push_back(std::move(e));
    };
    const auto add =
        [&](const std::string& file, int chunk, const char* kind, std::vector<std::string> sources)
    {
        KITPROJECTENTRY e;
        e.file = file;
        e.chunk = chunk;
        e.kind = kind;
        e.sources = std::move(sources);
        entries->push_back(std::move(e));
    };

    // Words: the names everything else is described by.
    std::vector<std::string> words; // as the engine returns them, in UTF-8
    // The encoding is decided by word.dat and then applied to the messages and scripts too.
    // Without a word.dat it stays false and the text is handled as GB2312.
    bool fBig5 = false;
    if (const auto it = ds.files.find("word.dat"); it != ds.files.end())
    {
        const KITBYTES& file = it->second;
        fBig5 = KIT_WordFileIsBig5(file);
        std::vector<std::string> stored = KIT_ReadWordFile(file), utf8, gb, engine;
        // Two forms are kept of each word: the stored one goes into words.txt, and the one the
        // engine would return is used for names in the scripts and tables.
        for (const std::string& w : stored)
        {
            utf8.push_back(KIT_ToUtf8Lossy(w, fBig5));
            words.push_back(KIT_ToUtf8Lossy(KIT_EngineWord(w), fBig5));
        }
        const std::string text = kWordsHeader + KIT_FormatNumberedText(utf8);
        std::vector<bool> given;
        KITBYTES rebuilt;
        std::string error;
        bool ok = !fBig5 && EncodeNumbered(text, kWords, &gb, &given, &error) &&
                  KIT_BuildWordFile(gb, &rebuilt, &error);
        // A file padded otherwise still gives the same words; its stored bytes stay while unchanged.
        if (ok)
            for (const std::string& w : KIT_ReadWordFile(rebuilt)) engine.push_back(KIT_EngineWord(w));
        // Words are compared as the engine returns them, not byte for byte. A rebuilt file with
        // fewer words than the stored one fails here.
        for (size_t n = 0; ok && n < stored.size(); n++)
            ok = n < engine.size() && engine[n] == KIT_EngineWord(stored[n]);
        if (ok)
        {
            (*files)[kWords] = AsBytes(text);
            add("word.dat", -1, "words", {kWords});
        }
        else
            keepRaw("word.dat", -1, file,
                    fBig5 ? "Big5 words are kept as stored" : "the words do not survive the text form");
    }

    // Messages, as stored.
    std::vector<std::string> messages;
    const KITBYTES* offsets = Chunk(ds, "sss.mkf", 3);
    const auto msg = ds.files.find("m.msg");
    bool fMessages = false;
    // Messages can be cut apart only with the offsets in sss.mkf chunk 3, so both parts are
    // needed. If reading fails, both are kept raw, because offsets fit only the m.msg they were
    // made for.
    if (msg != ds.files.end() && offsets != nullptr && !fBig5)
    {
        std::string error;
        fMessages = KIT_ReadMessages(msg->second, *offsets, &messages, &error);
        if (!fMessages)
        {
            keepRaw("m.msg", -1, msg->second, error);
            keepRaw("sss.mkf", 3, *offsets, error);
        }
    }
    else
    {
        if (msg != ds.files.end())
            keepRaw("m.msg", -1, msg->second,
                    fBig5 ? "Big5 text is kept as stored" : "no offsets (sss.mkf 3)");
        if (offsets != nullptr)
            keepRaw("sss.mkf", 3, *offsets,
                    msg == ds.files.end() ? "no m.msg" : "Big5 text is kept as stored");
    }

    // Scripts, disassembled with the tables and words that name their entries.
    const auto sssIt = ds.archives.find("sss.mkf"), dataIt = ds.archives.find("data.mkf");
    LOADEDTABLES tables;
    // The tables are spread over both archives, so the loader runs only when both are present. If
    // it does not run or fails, the script table is kept raw below.
    if (sssIt != ds.archives.end() && dataIt != ds.archives.end()) tables.Load(sssIt->second, dataIt->second);
    KITSCRIPT script;
    bool fScripts = false;
    const KITBYTES* table = Chunk(ds, "sss.mkf", 4);
    if (table != nullptr && tables.fLoaded)
    {
        KITSCRIPTNAMES names;
        names.lpData = tables.g.get();
        names.words = words;
        names.fBig5 = fBig5;
        // Without readable messages this list stays empty. ScriptsRoundTrip then compares against
        // zero stored messages, so a script source with even one say line would be turned down.
        if (fMessages) names.messages = messages;
        std::string text = KIT_DisassembleScripts(names);
        fScripts = ScriptsRoundTrip(text, *table, messages, fBig5, &script);
        if (fScripts)
        {
            (*files)[kScripts] = AsBytes(text);
            add("sss.mkf", 4, "scripts", {kScripts});
        }
        else
            keepRaw("sss.mkf", 4, *table, "the scripts do not survive the assembler form");
    }
    else if (table != nullptr)
        keepRaw("sss.mkf", 4, *table, "the tables do not load, so the scripts cannot be named");

    if (fMessages)
    {
        // Messages past the say lines, each with its number.
        const size_t said = fScripts ? script.rgMessage.size() : 0;
        std::string text = kMessagesHeader;
        for (size_t n = said; n < messages.size(); n++)
        {
            const std::string utf8 = KIT_ToUtf8Lossy(messages[n], fBig5);
            // An empty message still gets a line with its bare number. Without it, empty messages
            // at the end would vanish and the rebuilt offsets would come out too short.
            text += std::to_string(n) + (utf8.empty() ? "" : " " + utf8) + "\n";
        }
        std::vector<std::string> gb;
        std::vector<bool> given;
        std::string error;
        bool ok = EncodeNumbered(text, kMessages, &gb, &given, &error);
        // The text has no lines for the say messages, and when it has no lines at all gb is empty.
        // The list must reach `said` elements before the loop fills the front with the say lines.
        if (gb.size() < said) gb.resize(said);
        for (size_t n = 0; ok && n < said; n++) ok = Encode(script.rgMessage[n], fBig5, &gb[n], &error);
        KITBYTES msgFile, rebuiltOffsets;
        // Unlike the words, both rebuilt files must equal the stored ones byte for byte. A
        // difference in either one sends the pair to raw files, so they stay consistent with each
        // other.
        ok = ok && KIT_BuildMessages(gb, &msgFile, &rebuiltOffsets, &error) && msgFile == msg->second &&
             rebuiltOffsets == *offsets;
        if (ok)
        {
            (*files)[kMessages] = AsBytes(text);
            std::vector<std::string> sources = {kMessages};
            // The script source goes to the front because the build takes the last source as the
            // numbered text.
            if (fScripts) sources.insert(sources.begin(), kScripts);
            add("sss.mkf", 3, "message offsets", sources);
            add("m.msg", -1, "messages", sources);
        }
        else
        {
            keepRaw("m.msg", -1, msg->second, "the messages do not survive the text form");
            keepRaw("sss.mkf", 3, *offsets, "the messages do not survive the text form");
        }
    }

    // Tables, with names and script labels.
    KITTABLENOTES notesForTables;
    notesForTables.lpData = tables.fLoaded ? tables.g.get() : nullptr;
    notesForTables.words = words;
    // The assembler gives label to entry number, and the tables need the reverse to show a number
    // as a label. When the scripts were kept raw there is no label source, so none are handed
    // over.
    if (fScripts)
        for (const auto& [label, entry] : script.labels) notesForTables.labels.emplace(entry, label);
    for (int t = 0; t < kTableCount; t++)
    {
        const GAMETABLEINFO& info = g_rgGameTables[t];
        const KITBYTES* chunk = Chunk(ds, info.lpszArchive, info.uiChunk);
        // The script entry table is skipped here because the scripts part above has already added
        // its entry; a second one for the same chunk would make KIT_ReadProject reject the
        // manifest.
        if (chunk == nullptr || t == kTableScriptEntry) continue;
        const GAMETABLE table = static_cast<GAMETABLE>(t);
        const std::string text = KIT_TableSourceText(table, *chunk, notesForTables);
        KITBYTES back;
        std::string error;
        // The JSON is read back with the labels from the assembled scripts and must give the same
        // bytes, since names and labels in it are only an aid for people and the numbers are what
        // gets stored.
        if (!KIT_TableSourceToChunk(table, text, kTableFiles[t], script.labels, &back, &error) ||
            back != *chunk)
        {
            keepRaw(info.lpszArchive, static_cast<int>(info.uiChunk), *chunk,
                    "the table does not survive JSON");
            continue;
        }
        (*files)[kTableFiles[t]] = AsBytes(text);
        std::vector<std::string> sources = {kTableFiles[t]};
        // The table's own file stays first, because PROJTEXT::Build reads sources[0] as the table
        // and looks for the scripts anywhere in the list.
        if (fScripts && TablesHaveLabels(table)) sources.push_back(kScripts);
        add(info.lpszArchive, static_cast<int>(info.uiChunk), "table", sources);
    }
}

// --- Building ------------------------------------------------------------------------------

struct PROJTEXT::STATE
{
    std::string dir;
    const KITPROJECT* project = nullptr;
    // An optional without a value means the scripts have not been tried yet; false means they
    // failed and scriptError holds the reason. fMessages below works the same way with
    // messagesError.
    std::optional<bool> fScripts;
    KITSCRIPT script;
    std::string scriptError;
    std::optional<bool> fMessages;
    KITBYTES msgFile, offsets;
    std::string messagesError, messagesText;
    std::vector<bool> given;

    std::string Path(const std::string& source) const { return (fs::path(dir) / source).string(); }

    bool Scripts(std::string* error)
    {
        // A failure is remembered like a success, so scripts.asm is read once and each entry that
        // depends on it reports the same error. Nothing here takes a lock, so calls on one
        // PROJTEXT must not overlap between threads.
        if (!fScripts)
        {
            KITBYTES text;
            fScripts = KIT_ReadFile(Path(kScripts), &text, &scriptError) &&
                       KIT_AssembleScripts(AsText(text), Path(kScripts), nullptr, nullptr, true, &script,
                                           &scriptError);
        }
        if (!*fScripts) *error = scriptError;
        return *fScripts;
    }

    // Whether a source list names the script source (say lines, labels).
    static bool UsesScripts(const KITPROJECTENTRY& e)
    {
        return std::find(e.sources.begin(), e.sources.end(), kScripts) != e.sources.end();
    }

    // The entries for m.msg and for the offsets share one build, which keeps the two outputs
    // matched. The entry asked for first supplies the source list; the other one gets the stored
    // result without its own list being looked at.
    bool Messages(const KITPROJECTENTRY& e, std::string* error)
    {
        if (!fMessages)
        {
            fMessages = BuildMessages(e, &messagesError);
        }
        if (!*fMessages) *error = messagesError;
        return *fMessages;
    }

    bool BuildMessages(const KITPROJECTENTRY& e, std::string* error)
    {
        std::vector<std::string> gb;
        // The numbered text is the last source, with scripts.asm before it if the messages use say
        // lines. The list must not be empty, which PROJTEXT::Build checks before calling.
        const std::string source = e.sources.back();
        KITBYTES text;
        if (!KIT_ReadFile(Path(source), &text, error) ||
            !EncodeNumbered(AsText(text), Path(source), &gb, &given, error))
            return false;
        messagesText = AsText(text);
        if (UsesScripts(e))
        {
            if (!Scripts(error)) return false;
            const size_t said = script.rgMessage.size();
            // Say lines take the lowest numbers, so a numbered line below their count would claim
            // the same message twice. With 450 say lines and messages.txt starting at 450, one
            // more say line makes the count 451, and number 450 is reported with both places
            // named. The min keeps the index inside given, which covers just the numbers of the
            // text file.
            for (size_t n = 0; n < std::min(said, given.size()); n++)
                if (given[n])
                {
                    *error = Path(source) + ":" + std::to_string(LineOfNumber(messagesText, n)) +
                             ": message " + std::to_string(n) + " is the say line at " + Path(kScripts) +
                             ":" + std::to_string(script.rgMessageLine[n]) + " (the " + std::to_string(said) +
                             " say lines are messages 0 to " + std::to_string(said - 1) + ")";
                    return false;
                }
            // If the numbered text ends below the say lines, or is empty, gb has to grow before it
            // is filled by index. given is not resized with it, which matters for the length test
            // further down.
            if (gb.size() < said) gb.resize(said);
            for (size_t n = 0; n < said; n++)
            {
                if (!KIT_Utf8ToGB2312(script.rgMessage[n], &gb[n], error))
                {
                    *error = Path(kScripts) + ":" + std::to_string(script.rgMessageLine[n]) + ": " + *error;
                    return false;
                }
                // The limit applies to encoded bytes, not characters: a Chinese character takes
                // two bytes in GB2312. Testing here lets the message point at the say line instead
                // of the numbered file.
                if (gb[n].size() > KIT_MESSAGE_MAX)
                {
                    *error = Path(kScripts) + ":" + std::to_string(script.rgMessageLine[n]) +
                             ": the message has " + std::to_string(gb[n].size()) + " bytes, more than " +
                             std::to_string(KIT_MESSAGE_MAX);
                    return false;
                }
            }
        }
        // The size is tested before given[n], and that order is needed: gb may be longer than
        // given after the resize. The elements beyond given come from say lines, which have
        // already passed the limit, so the test stops before reading given out of range.
        for (size_t n = 0; n < gb.size(); n++)
            if (gb[n].size() > KIT_MESSAGE_MAX && given[n])
            {
                *error = Path(source) + ":" + std::to_string(LineOfNumber(messagesText, n)) +
                         ": the message has " + std::to_string(gb[n].size()) + " bytes, more than " +
                         std::to_string(KIT_MESSAGE_MAX);
                return false;
            }
        if (!KIT_BuildMessages(gb, &msgFile, &offsets, error))
        {
            *error = Path(source) + ": " + *error;
            return false;
        }
        return true;
    }
};

PROJTEXT::PROJTEXT(const std::string& dir, const KITPROJECT& project) : m(new STATE)
{
    m->dir = dir;
    m->project = &project;
}

// The destructor is defined here, where STATE is a complete type, because unique_ptr needs that to
// delete it; the header only declares STATE.
PROJTEXT::~PROJTEXT() = default;

bool PROJTEXT::IsTextKind(const std::string& kind) const
{
    return kind == "words" || kind == "messages" || kind == "message offsets" || kind == "scripts" ||
           kind == "table";
}

// One entry gives the bytes of one chunk or loose file. Words and tables are read afresh on each
// call, while scripts and messages come from the shared state, so the order in which entries are
// built does not matter. The empty-list test comes first because the code below takes the first
// and last source without asking.
bool PROJTEXT::Build(const KITPROJECTENTRY& e, KITBYTES* out, std::string* error)
{
    if (e.sources.empty())
    {
        *error = "a " + e.kind + " entry names its sources";
        return false;
    }
    const std::string first = m->Path(e.sources[0]);
    if (e.kind == "words")
    {
        KITBYTES text;
        std::vector<std::string> gb;
        std::vector<bool> given;
        if (!KIT_ReadFile(first, &text, error) || !EncodeNumbered(AsText(text), first, &gb, &given, error))
            return false;
        if (KIT_BuildWordFile(gb, out, error)) return true;
        // "word N ..." names the entry; its line is where a modder looks.
        const size_t n = strtoul(error->c_str() + (error->compare(0, 5, "word ") == 0 ? 5 : 0), nullptr, 10);
        *error =
            first + ":" + std::to_string(std::max<size_t>(LineOfNumber(AsText(text), n), 1)) + ": " + *error;
        return false;
    }
    if (e.kind == "scripts")
    {
        if (!m->Scripts(error)) return false;
        *out = KIT_WriteTable(m->script.rgEntry);
        return true;
    }
    if (e.kind == "messages" || e.kind == "message offsets")
    {
        if (!m->Messages(e, error)) return false;
        *out = e.kind == "messages" ? m->msgFile : m->offsets;
        return true;
    }
    // A table: its chunk says which.
    for (int t = 0; t < kTableCount; t++)
    {
        // The entry's kind says only "table"; which one it is follows from the archive and chunk
        // number. The script entry chunk is passed over because it has its own kind, so a "table"
        // entry for it ends in the error after the loop.
        const GAMETABLEINFO& info = g_rgGameTables[t];
        if (e.file != info.lpszArchive || e.chunk != static_cast<int>(info.uiChunk) || t == kTableScriptEntry)
            continue;
        KITBYTES text;
        if (!KIT_ReadFile(first, &text, error)) return false;
        static const std::map<std::string, WORD> kNoLabels;
        // The scripts are assembled only for a table that lists them. A table without them is read
        // with an empty label map, so an error in scripts.asm does not stop it from being built.
        if (STATE::UsesScripts(e) && !m->Scripts(error)) return false;
        return KIT_TableSourceToChunk(static_cast<GAMETABLE>(t), AsText(text), first,
                                      STATE::UsesScripts(e) ? m->script.labels : kNoLabels, out, error);
    }
    *error = e.file + " chunk " + std::to_string(e.chunk) + " holds no table";
    return false;
}

// This is for messages, so a failure gives an empty string rather than an error. Scripts that do
// not assemble are treated as if they were not used.
std::string PROJTEXT::SourceLine(const KITPROJECTENTRY& e, int n)
{
    if (n < 0 || e.sources.empty()) return "";
    const size_t u = static_cast<size_t>(n);
    std::string ignored;
    const bool fScripts = STATE::UsesScripts(e) && m->Scripts(&ignored);
    // A line of 0 in rgEntryLine means that the entry has no line of its own to show.
    if (e.kind == "scripts")
        return fScripts && u < m->script.rgEntryLine.size() && m->script.rgEntryLine[u] != 0
                   ? m->Path(kScripts) + ":" + std::to_string(m->script.rgEntryLine[u])
                   : "";
    // Numbers below the count of say lines lead to scripts.asm. A higher number falls through to
    // the numbered file: with 450 say lines, message 449 is looked up in the scripts and 450 in
    // messages.txt.
    if (e.kind == "messages" && fScripts && u < m->script.rgMessage.size())
        return m->Path(kScripts) + ":" + std::to_string(m->script.rgMessageLine[u]);
    // Tables and message offsets have no numbered lines to search, so they get no line here.
    if (e.kind != "messages" && e.kind != "words") return "";
    KITBYTES text;
    const std::string path = m->Path(e.sources.back());
    const size_t line = KIT_ReadFile(path, &text, &ignored) ? LineOfNumber(AsText(text), u) : 0;
    return line != 0 ? path + ":" + std::to_string(line) : "";
}
