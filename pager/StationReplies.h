// Reading the replies to ">Lese:%u" (one station) and ">Le-Kueche:%u" (one
// group call): a text between "Text:" and the first ETX, then numbers in
// three-character fields at fixed places after that ETX. Nothing here reads
// past the end of a reply text.
#pragma once

#include "../mainwindow/Model.h"

#include <string>

constexpr char Stx = '\x02';
constexpr char Etx = '\x03';

struct RecordReply {
    bool complete = false;   // "Pos:" and "Ende" are there
    bool hasText = false;    // "Text:" is there
    bool hasEtx = false;     // some ETX is there; without one no field can be placed
    std::string text;        // from after "Text:" up to the first ETX; empty when the ETX comes first
    unsigned char fields[5] = {0, 0, 0, 0, 0};  // at q+2, q+6, q+10, ... after the first ETX at q
};

// Splits a station reply (five address fields) or a group-call reply (two
// fields: station, then key).
RecordReply ParseRecordReply(const char* reply, int fieldCount);

// What a station or group-call record keeps of its reply. A reply that is not
// complete leaves the text field alone. Otherwise its first `maxTextLength`
// bytes are cleared, and the reply's text, cut to `maxTextLength` (the
// pager's own limit, so that what the window shows, saves and sends agrees
// with it), is stored; without "Text:" or an ETX the text stays empty. True
// when the fields after the ETX may be taken into the record too.
bool TakeRecordText(char (&text)[TextFieldSize], const RecordReply& reply, unsigned maxTextLength);
