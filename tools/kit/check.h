// Data-set checker: reads a data set folder the way the engine will and reports what would fail.
#pragma once

#include "tools/kit/kitfile.h"

#include <string>
#include <vector>

// One finding. iChunk is the chunk (archive), word (word.dat) or message (m.msg) number, or -1 when
// the finding is about the file as a whole. An error is something the engine would stop on, crash
// on, draw as garbage or silently lose; a warning is a gap the engine tolerates (a missing optional
// file, picture, sound or song, a short table).
struct KITFINDING
{
    std::string strFile;
    int iChunk;
    std::string strProblem;
    bool fError;
};

std::vector<KITFINDING> KIT_CheckDataSet(const std::string& strDir);

// The checks KIT_CheckDataSet runs on one kind of file, for the builders to run on what they are
// about to write: the words of "word.dat"; the messages of "m.msg" with their offset chunk
// ("sss.mkf" 3); the table sizes of "sss.mkf" and "data.mkf" and their loading by the engine.
std::vector<KITFINDING> KIT_CheckWordFile(const KITBYTES& words);
std::vector<KITFINDING> KIT_CheckMessageFiles(const KITBYTES& msgFile, const KITBYTES& offsets, bool fBig5);
std::vector<KITFINDING> KIT_CheckTableArchives(const std::vector<KITBYTES>& sss,
                                               const std::vector<KITBYTES>& data);
// The checks KIT_CheckDataSet runs on one palette, picture or sprite set chunk for the use its
// archive and number give it (sizes, frame counts, buffers), for the commands that write one:
// archive is the name as the set has it ("mgo.mkf"), body the chunk as stored.
std::vector<KITFINDING> KIT_CheckPictureChunk(const std::string& archive, int chunk, const KITBYTES& body);

// "file:chunk: problem", "file: problem"; warnings carry "warning: " before the problem.
std::string KIT_FormatFinding(const KITFINDING& finding);
