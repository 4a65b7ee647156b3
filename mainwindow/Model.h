// The configuration model: plain module-level data shared by the window, the
// pager operations and the file operations. Texts are Windows-1252 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t TextFieldSize = 30;   // 29 characters and the NUL
constexpr int StationTableSize = 64;
constexpr int GroupCallTableSize = 16;
constexpr int RowsPerBank = 16;

struct StationRecord {
    char text[TextFieldSize];
    unsigned char address[5];
};

struct GroupCallRecord {
    char text[TextFieldSize];
    unsigned char key;
    unsigned char station;
};

extern StationRecord StationTable[StationTableSize];
extern GroupCallRecord GroupCallTable[GroupCallTableSize];

extern std::string PagerName;
extern std::string RemoteDeleteText;
extern int RemoteDeleteBit2;
extern unsigned char SignalFlags;
extern unsigned char ConfigFlags;

// SelectedBank: at most one of the three flags is 1; all 0 means 1..16.
extern int Bank17To32Selected;
extern int Bank33To48Selected;
extern int Bank49To64Selected;

extern unsigned char ModelCode;
// 1 once a pager has answered identification in this run.
extern int ModelIdentified;
extern std::uint32_t StationCount;
extern unsigned char MaxTextLength;
extern int AutoUpdate;

// Index of the station that row 1 shows, read from the flags in a fixed order.
int BankBase();

// Stores bytes into a 30-byte text field with its NUL. A text that would not
// fit (only possible from a file or the pager) is cut to 29 bytes; the bytes
// behind the NUL keep what they held.
void StoreText(char (&field)[TextFieldSize], const std::string& bytes);

// The text of a field up to its NUL, never past the field.
std::string FieldText(const char (&field)[TextFieldSize]);

// Puts every item back to its value at program start (tests run many windows
// in one process).
void ResetConfigurationModel();
