/*
 * Hashes bytes with SHA-256 through OpenSSL and spells each digest byte as two hex digits, high
 * half first; a failed hash gives an empty string.
 */
#include "tools/kit/digest.h"

#include <openssl/evp.h>

std::string KIT_Sha256(const BYTE* data, size_t size)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(data, size, md, &n, EVP_sha256(), nullptr) != 1) return "";
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; i++)
    {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

std::string KIT_Sha256(const KITBYTES& data)
{
    return KIT_Sha256(data.data(), data.size());
}
