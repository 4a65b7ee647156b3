/*
 * Holds the configuration model's data with its start-up values and the helpers that read and
 * write it. Text fields are fixed 30-byte arrays: StoreText copies bytes in with a closing NUL,
 * FieldText reads them back up to that NUL, and ResetConfigurationModel restores the values every
 * item starts with here.
 */
#include "Model.h"

#include <cstring>

namespace {
const char* const InitialPagerName = "Pager:A";
const char* const InitialRemoteDeleteText = "  Fernl\xF6schung  ";
}

StationRecord StationTable[StationTableSize];
GroupCallRecord GroupCallTable[GroupCallTableSize];

std::string PagerName = InitialPagerName;
std::string RemoteDeleteText = InitialRemoteDeleteText;
int RemoteDeleteBit2 = 0;
unsigned char SignalFlags = 0;
unsigned char ConfigFlags = 0;

int Bank17To32Selected = 0;
int Bank33To48Selected = 0;
int Bank49To64Selected = 0;

unsigned char ModelCode = 0;
int ModelIdentified = 0;
std::uint32_t StationCount = 64;
unsigned char MaxTextLength = 18;
int AutoUpdate = 1;

// The first flag found at 1 wins: with Bank33To48Selected at 1 the result is 32, so row 1 shows
// StationTable[32], station 33.
int BankBase()
{
    if (Bank17To32Selected == 1)
        return 16;
    if (Bank33To48Selected == 1)
        return 32;
    if (Bank49To64Selected == 1)
        return 48;
    return 0;
}

void StoreText(char (&field)[TextFieldSize], const std::string& bytes)
{
    std::size_t n = std::strlen(bytes.c_str());   // an embedded NUL ends the text
    // A 40-byte text keeps bytes 0..28, and field[29] becomes the NUL.
    if (n > TextFieldSize - 1)
        n = TextFieldSize - 1;
    std::memcpy(field, bytes.data(), n);
    field[n] = '\0';
}

std::string FieldText(const char (&field)[TextFieldSize])
{
    // The search stops at the end of the field, so a field with no NUL yields all 30 bytes.
    const void* nul = std::memchr(field, '\0', TextFieldSize);
    std::size_t n = nul ? static_cast<const char*>(nul) - field : TextFieldSize;
    return std::string(field, n);
}

void ResetConfigurationModel()
{
    std::memset(StationTable, 0, sizeof StationTable);
    std::memset(GroupCallTable, 0, sizeof GroupCallTable);
    PagerName = InitialPagerName;
    RemoteDeleteText = InitialRemoteDeleteText;
    RemoteDeleteBit2 = 0;
    SignalFlags = 0;
    ConfigFlags = 0;
    Bank17To32Selected = Bank33To48Selected = Bank49To64Selected = 0;
    ModelCode = 0;
    ModelIdentified = 0;
    StationCount = 64;
    MaxTextLength = 18;
    AutoUpdate = 1;
}
