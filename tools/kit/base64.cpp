/*
 * Turns bytes into base64 text and back, both ways through one 24-bit value per group of three
 * bytes or four characters. The two functions share the alphabet string, where a character's
 * position is its six-bit value.
 */
#include "tools/kit/base64.h"

#include <cstring>

static const char g_szBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string KIT_Base64Encode(const KITBYTES& data)
{
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (size_t i = 0; i < data.size(); i += 3)
    {
        // A short last group leaves its low bits zero and is padded: the single byte 0x4D gives
        // 19, 16 and so "TQ==".
        const size_t n = std::min<size_t>(3, data.size() - i);
        DWORD v = static_cast<DWORD>(data[i]) << 16;
        if (n > 1) v |= static_cast<DWORD>(data[i + 1]) << 8;
        if (n > 2) v |= data[i + 2];
        out += g_szBase64[(v >> 18) & 63];
        out += g_szBase64[(v >> 12) & 63];
        out += n > 1 ? g_szBase64[(v >> 6) & 63] : '=';
        out += n > 2 ? g_szBase64[v & 63] : '=';
    }
    return out;
}

bool KIT_Base64Decode(const std::string& text, KITBYTES* data)
{
    // After a failure data may hold the groups decoded so far, so the result counts only on true.
    data->clear();
    if (text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 4)
    {
        DWORD v = 0;
        int pad = 0;
        for (int k = 0; k < 4; k++)
        {
            const char c = text[i + k];
            int d;
            // Anywhere else '=' falls through to the alphabet search and is refused.
            if (c == '=' && i + 4 == text.size() && k >= 2)
            {
                d = 0;
                pad++;
            }
            else
            {
                if (pad > 0) return false; // data after padding
                // strchr would match the string's terminator for a NUL and yield 64.
                const char* at = c != '\0' ? strchr(g_szBase64, c) : nullptr;
                if (at == nullptr) return false;
                d = static_cast<int>(at - g_szBase64);
            }
            v = (v << 6) | static_cast<DWORD>(d);
        }
        data->push_back(static_cast<BYTE>(v >> 16));
        if (pad < 2) data->push_back(static_cast<BYTE>(v >> 8));
        if (pad < 1) data->push_back(static_cast<BYTE>(v));
    }
    return true;
}
