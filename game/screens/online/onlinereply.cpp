// The list reply of the score server: records of three '#'-ended fields
// (name, score, level), the list ended by '@'. Read with an explicit end, so
// nothing past the text is looked at; a text without its '@' is no list.
#include "game/screens/online/onlinehiscores.h"

#include <cstring>

namespace {

constexpr int kFieldsPerRecord = 3;
constexpr int64_t kNumberCeiling = int64_t{INT32_MAX} + 1; // magnitude kept while reading

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One field from text[pos]: copied until '#', kReplyFieldLength characters or
// the end; then one character (the '#', or the one after a cut) is stepped
// over. Returns the field's length.
size_t readField(const char* text, size_t length, size_t& pos, char* field) {
    size_t n = 0;
    while (pos < length && text[pos] != '#' && n < static_cast<size_t>(kReplyFieldLength))
        field[n++] = text[pos++];
    field[n] = 0;
    if (pos < length) ++pos;
    return n;
}

void storeRow(HiscoreEntry& row, const char* name, size_t nameLength, int32_t score) {
    std::memset(row.name, 0, sizeof row.name);
    const size_t keep = nameLength < kHiscoreNameSize - 1 ? nameLength : kHiscoreNameSize - 1;
    std::memcpy(row.name, name, keep);
    row.score = score;
}

// A row read into a table's row: its name and score only.
void keepRow(HiscoreEntry& row, const HiscoreEntry& read) {
    std::memcpy(row.name, read.name, sizeof row.name);
    row.score = read.score;
}

} // namespace

int32_t readReplyNumber(const char* field, size_t length) {
    size_t i = 0;
    while (i < length && isBlank(field[i]))
        ++i;
    bool negative = false;
    if (i < length && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    int64_t value = 0;
    for (; i < length && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
        if (value > kNumberCeiling) value = kNumberCeiling;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The rows are read into a table of their own and handed over only once
// the '@' has come: a list cut short shows nothing rather than its first
// rows as if they were all.
HiscoreReplyRead parseHiscoreReply(const char* text, size_t length, HiscoreEntry* rows) {
    HiscoreEntry read[kHiscoreRows] = {};
    char fields[kFieldsPerRecord][kReplyFieldLength + 1];
    size_t lengths[kFieldsPerRecord] = {};
    size_t pos = 0;
    int row = 0;
    for (int field = 0; pos < length; field = (field + 1) % kFieldsPerRecord) {
        if (text[pos] == '@') {
            for (int r = 0; r < row; ++r)
                keepRow(rows[r], read[r]);
            return {true, row};
        }
        lengths[field] = readField(text, length, pos, fields[field]);
        if (field == kFieldsPerRecord - 1 && row < kHiscoreRows)
            storeRow(read[row++], fields[0], lengths[0], readReplyNumber(fields[1], lengths[1]));
    }
    return {false, 0};
}
