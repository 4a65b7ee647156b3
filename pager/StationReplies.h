// Reading the replies to ">Lese:%u" (one station) and ">Le-Kueche:%u" (one
// group call): a text between "Text:" and the first ETX, then numbers in
// three-character fields at fixed places after that ETX. Nothing here reads
// past the end of a reply text.
#pragma once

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
