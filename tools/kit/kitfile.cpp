#include "tools/kit/kitfile.h"

#include "data/qelcommon.h"

#include <cerrno>
#include <unistd.h>

bool KIT_ReadFile(const std::string& path, KITBYTES* data, std::string* error)
{
    FILE* fp = fopen(path.c_str(), "rb");
    if (fp == nullptr)
    {
        *error = path + ": " + strerror(errno);
        return false;
    }
    data->clear();
    BYTE buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), fp)) > 0) data->insert(data->end(), buffer, buffer + n);
    const bool ok = !ferror(fp);
    fclose(fp);
    if (!ok) *error = path + ": read error";
    return ok;
}

bool KIT_WriteFile(const std::string& path, const KITBYTES& data, std::string* error)
{
    const std::string tmp = path + ".tmp" + std::to_string(getpid());
    FILE* fp = fopen(tmp.c_str(), "wb");
    if (fp == nullptr)
    {
        *error = path + ": " + strerror(errno);
        return false;
    }
    bool ok = data.empty() || fwrite(data.data(), 1, data.size(), fp) == data.size();
    ok = (fclose(fp) == 0) && ok;
    if (ok && rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok)
    {
        *error = path + ": " + strerror(errno);
        remove(tmp.c_str());
    }
    return ok;
}

KITBYTES KIT_BuildMKF(const std::vector<KITBYTES>& chunks)
{
    KITBYTES out;
    DWORD offset = static_cast<DWORD>(4 * (chunks.size() + 1));
    for (const KITBYTES& c : chunks)
    {
        QEL_PutLE32(out, offset);
        offset += static_cast<DWORD>(c.size());
    }
    QEL_PutLE32(out, offset);
    for (const KITBYTES& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

bool KIT_ReadMKFChunk(FILE* fp, DWORD uiChunkNum, KITBYTES* chunk)
{
    const INT size = QEL_MKFGetChunkSize(uiChunkNum, fp);
    chunk->clear();
    if (size < 0) return false;
    if (size == 0) return true;
    chunk->resize(size);
    return QEL_MKFReadChunk(chunk->data(), static_cast<DWORD>(size), uiChunkNum, fp) == size;
}

bool KIT_ReadMKF(const std::string& path, std::vector<KITBYTES>* chunks, std::string* error)
{
    FILE* fp = fopen(path.c_str(), "rb");
    if (fp == nullptr)
    {
        *error = path + ": " + strerror(errno);
        return false;
    }
    chunks->clear();
    const INT count = QEL_MKFGetChunkCount(fp);
    for (INT i = 0; i < count; i++)
    {
        KITBYTES chunk;
        if (!KIT_ReadMKFChunk(fp, static_cast<DWORD>(i), &chunk))
        {
            *error = path + ": chunk " + std::to_string(i) + " lies outside the archive";
            fclose(fp);
            return false;
        }
        chunks->push_back(std::move(chunk));
    }
    fclose(fp);
    return true;
}
