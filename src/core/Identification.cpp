#include "core/Identification.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// Copies at most size-1 characters, stopping at a terminator or control byte.
void CopyBounded(char* dst, size_t size, const char* src, size_t n) {
    size_t k = 0;
    while (k < n && k + 1 < size && static_cast<unsigned char>(src[k]) >= 0x20) {
        dst[k] = src[k];
        ++k;
    }
    dst[k] = '\0';
}

}  // namespace

bool ParseIdentification(const char* reply, size_t count, Identification* out) {
    Identification id;
    const char* p = reply;
    const char* end = reply + count;
    auto findChar = [&](char c) {
        const char* q = p;
        while (q < end && *q != c && *q != '\0') ++q;
        return q;
    };
    bool complete = false;
    do {
        if (!reply) break;
        // Model name: up to the first comma.
        const char* comma = findChar(',');
        CopyBounded(id.modelName, sizeof id.modelName, p, size_t(comma - p));
        int model = 0;
        if (std::strncmp(id.modelName, "ZRN", 3) == 0 && std::sscanf(id.modelName + 3, "%d", &model) == 1)
            id.modelNumber = model;
        if (comma >= end || *comma != ',') break;
        p = comma + 1;
        while (p < end && *p == ' ') ++p;
        if (p >= end || *p != 'v') break;
        ++p;
        // Firmware version: a decimal number in the C locale.
        {
            char num[32] = {};
            size_t k = 0;
            while (p + k < end && k + 1 < sizeof num && (std::strchr("0123456789.+-eE", p[k]) != nullptr) &&
                   p[k] != '\0')
                ++k;
            std::memcpy(num, p, k);
            if (k == 0) break;
            // Read in the C locale whatever the process's locale says.
            double version = 0.0;
            const char* first = num[0] == '+' ? num + 1 : num;
            if (std::from_chars(first, num + k, version).ec == std::errc()) id.firmwareVersion = version;
            p += k;
        }
        if (p >= end || *p != '/') break;
        ++p;
        const char* slash = findChar('/');  // skipped part
        if (slash >= end || *slash != '/') break;
        p = slash + 1;
        comma = findChar(',');
        CopyBounded(id.identityExtra, sizeof id.identityExtra, p, size_t(comma - p));
        if (comma >= end || *comma != ',') break;
        p = comma + 1;
        while (p < end && *p == ' ') ++p;
        // Serial number: the rest, up to white space or the terminator.
        size_t k = 0;
        while (p + k<end&& static_cast<unsigned char>(p[k])> 0x20) ++k;
        CopyBounded(id.serialNumber, sizeof id.serialNumber, p, k);
        complete = k > 0;
    } while (false);
    if (out) *out = id;
    return complete;
}

bool IdentifiesKnownModel(const Identification& id) {
    return id.modelNumber == 40 || id.modelNumber == 30 || id.modelNumber == 10;
}
