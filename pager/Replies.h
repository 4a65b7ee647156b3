// Reading the pager's replies: words anywhere, numbers at fixed places after
// the first ':'. Nothing here reads past the end of a reply text.
#pragma once

#include <string>

// Position of the first ':' of a reply, or -1.
int FirstColon(const char* reply);

// 0..9 for the digits, 0 for anything else (the end of the text included).
int DigitValue(char c);

// The character at a position, or NUL when the text ends before it.
char CharAt(const char* reply, int position);

// A decimal number read as the C runtime's atoi reads one (white space, an
// optional sign, digits), in modular arithmetic so that only its low bits
// matter and no text can overflow it.
unsigned LeadingNumber(const char* text);

// A text reply "<name>:<one skipped character><text>\r": the text from the
// second character after the first ':' up to the first CR or the end of the
// reply. False when the reply has no ':'.
bool TextAfterColon(const char* reply, std::string& text);
