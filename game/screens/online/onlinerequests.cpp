// The score server's address and the three requests built on it, with every
// value percent-encoded, and the derivation of the player identifier.
#include "game/screens/online/onlinehiscores.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef QW_SCORE_SERVER_DEFAULT
// Used only when no base was set in code and the QW_SCORE_SERVER variable is unset, empty or too
// long; a build can define it beforehand to replace it.
#define QW_SCORE_SERVER_DEFAULT "http://127.0.0.1/hiscores/"
#endif

namespace {

// A zero first byte means no base was set in code, so scoreServerBase falls back to the
// environment and then the build default.
char g_serverBase[kServerBaseSize] = {};
constexpr const char* kServerVariable = "QW_SCORE_SERVER";
// Room for the longest name's encoding (15 bytes, three characters each).
constexpr size_t kValueSize = 3 * kHiscoreNameSize + 1;

// Letters, digits and - . _ ~ are the only bytes percentEncode copies as they are; every other
// byte becomes three characters.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// snprintf into out; false (out left empty) when the text was cut.
template <typename... Args> bool formatWhole(char* out, size_t capacity, Args... args) {
    // snprintf returns the length the whole text would have had, so a result equal to capacity
    // already means the last character was cut: capacity 10 and a 10-character text return 10 and
    // fail.
    const int n = std::snprintf(out, capacity, args...);
    if (n < 0 || static_cast<size_t>(n) >= capacity) {
        if (capacity > 0) out[0] = 0;
        return false;
    }
    return true;
}

// FNV-1a, 64 bits, over a then a zero byte then b.
uint64_t hashNames(const char* a, const char* b) {
    uint64_t h = 14695981039346656037ull;
    // Each byte is xored in before the multiply; the zero mixed between the names keeps ("ab","c")
    // and ("a","bc") from hashing alike.
    auto mix = [&h](unsigned char c) { h = (h ^ c) * 1099511628211ull; };
    for (const char* p = a; *p; ++p)
        mix(static_cast<unsigned char>(*p));
    mix(0);
    for (const char* p = b; *p; ++p)
        mix(static_cast<unsigned char>(*p));
    return h;
}

} // namespace

// Order of precedence: a base set through setScoreServerBase, then a nonempty environment value
// shorter than kServerBaseSize, then the build default. The environment value is returned as the
// pointer getenv gave.
const char* scoreServerBase() {
    if (g_serverBase[0]) return g_serverBase;
    const char* fromEnvironment = std::getenv(kServerVariable);
    if (fromEnvironment && fromEnvironment[0] && std::strlen(fromEnvironment) < kServerBaseSize)
        return fromEnvironment;
    return QW_SCORE_SERVER_DEFAULT;
}

void setScoreServerBase(const char* base) {
    // Clearing first means a null or too-long base removes an earlier override instead of keeping
    // it.
    g_serverBase[0] = 0;
    if (base && std::strlen(base) < kServerBaseSize) std::strcpy(g_serverBase, base);
}

bool percentEncode(const char* in, char* out, size_t capacity) {
    static const char kHex[] = "0123456789ABCDEF";
    // With capacity 0 out is not touched at all; on any later overflow out is emptied, so a false
    // result never leaves a partial encoding.
    if (capacity == 0) return false;
    size_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(in); *p; ++p) {
        const size_t need = isUnreserved(*p) ? 1 : 3;
        // The >= keeps one byte for the terminator: with capacity 4, a space at n = 0 needs 3,
        // fits, and leaves index 3 for the zero.
        if (n + need >= capacity) {
            out[0] = 0;
            return false;
        }
        if (need == 1) {
            out[n++] = static_cast<char>(*p);
        } else {
            out[n++] = '%';
            // High nibble first, then low, with upper-case digits: a space (0x20) becomes "%20".
            out[n++] = kHex[*p >> 4];
            out[n++] = kHex[*p & 15];
        }
    }
    out[n] = 0;
    return true;
}

bool formatListRequest(char* out, size_t capacity, int mode, int diff, bool allTime) {
    // allTime sends time=0 and a non-all-time list sends time=1.
    return formatWhole(out, capacity,
                       "%shiscore_list_v1.asp?mode=%d&diff=%d&game=%s&antall=%d&time=%d",
                       scoreServerBase(), mode, diff, kGameCode, kListRowsAsked, allTime ? 0 : 1);
}

bool formatWithdrawalRequest(char* out, size_t capacity, const char* playerId) {
    char id[kValueSize];
    // If the identifier does not fit kValueSize, formatWhole is never called and out is left as it
    // was.
    return percentEncode(playerId, id, sizeof id) &&
           formatWhole(out, capacity, "%shiscore_delete_v1.asp?id=%s&game=%s", scoreServerBase(),
                       id, kGameCode);
}

bool formatSubmissionRequest(char* out, size_t capacity, const char* playerId,
                             const HiscoreEntry& best, int diff, int mode) {
    char id[kValueSize];
    char name[kValueSize];
    // The encoded identifier fills both the code and id parameters; the && chain stops at the
    // first failed encoding, before the name is encoded or out is written.
    return percentEncode(playerId, id, sizeof id) &&
           percentEncode(hiscoreName(best).c_str(), name, sizeof name) &&
           formatWhole(
               out, capacity,
               "%shiscore_submit_v1.asp?code=%s&id=%s&name=%s&score=%d&diff=%d&mode=%d&game=%s",
               scoreServerBase(), id, id, name, best.score, diff, mode, kGameCode);
}

// The result depends only on the two names and their order, so the same pair gives the same
// identifier on every call.
void derivePlayerId(const char* computerName, const char* userName, char out[kPlayerIdLength + 1]) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // sizeof counts the terminator, so the subtraction leaves the 62 usable letters.
    constexpr uint64_t kBase = sizeof kLetters - 1;
    // Eight letters from one hash and seven from the other, each the next
    // base-62 digit from the bottom.
    uint64_t h = hashNames(computerName, userName);
    for (int i = 0; i < kPlayerIdLength; ++i) {
        // One 64-bit hash holds at most 11 base-62 digits, so after eight the hash with the names
        // swapped supplies the remaining letters.
        if (i == 8) h = hashNames(userName, computerName);
        // Taking h % 62 and then dividing reads the hash's base-62 digits from the lowest: h = 125
        // gives kLetters[1] and then kLetters[2], "BC".
        out[i] = kLetters[h % kBase];
        h /= kBase;
    }
    out[kPlayerIdLength] = 0;
}
