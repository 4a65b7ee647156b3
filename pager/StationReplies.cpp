/*
 * Splits a station or group-call reply into its text and its fixed-place fields, and decides how
 * much of it a record keeps.
 */
#include "StationReplies.h"

#include "Replies.h"

#include <algorithm>
#include <cstring>

RecordReply ParseRecordReply(const char* reply, int fieldCount)
{
    RecordReply r;
    r.complete = std::strstr(reply, "Pos:") != nullptr && std::strstr(reply, "Ende") != nullptr;
    const char* label = std::strstr(reply, "Text:");
    const char* etx = std::strchr(reply, Etx);
    r.hasText = label != nullptr;
    r.hasEtx = etx != nullptr;
    // An ETX right at label + 5 gives an empty text. An ETX before the end of "Text:" gives no
    // text at all.
    if (label && etx && etx > label + 4)
        r.text.assign(label + 5, etx);
    if (etx) {
        const int q = static_cast<int>(etx - reply);
        // With the ETX at q = 20, the fields are read at 22, 26, 30, 34 and 38. At most five are
        // read, whatever fieldCount says.
        for (int i = 0; i < fieldCount && i < 5; ++i)
            r.fields[i] = ReadField(reply, q + 2 + 4 * i);
    }
    return r;
}

bool TakeRecordText(char (&text)[TextFieldSize], const RecordReply& reply, unsigned maxTextLength)
{
    if (!reply.complete)
        return false;
    // The text is cleared before "Text:" is checked, so a complete reply without that label still
    // empties the record's text.
    std::memset(text, 0, std::min<std::size_t>(maxTextLength, TextFieldSize));
    if (!reply.hasText)
        return false;
    StoreText(text, reply.text.substr(0, maxTextLength));
    return reply.hasEtx;
}
