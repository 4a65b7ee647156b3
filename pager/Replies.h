// Reading the pager's replies: words anywhere, numbers at fixed places after
// the first ':'. Nothing here reads past the end of a reply text.
#pragma once

#include <initializer_list>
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

// 0x21..0x7F: what a number field is made of; blanks, control characters and
// bytes from 0x80 up are skipped.
bool IsFieldCharacter(char c);

// The three-character field starting at `position`: its field characters, in
// order, read as atoi reads a number, low eight bits. Whatever lies beyond the
// end of the text counts as skipped.
unsigned char ReadField(const char* text, int position);

// True when the text holds every one of the words.
bool ContainsAll(const char* text, std::initializer_list<const char*> words);

// A text reply "<name>:<one skipped character><text>\r": the text from the
// second character after the first ':' up to the first CR or the end of the
// reply. False when the reply has no ':'.
bool TextAfterColon(const char* reply, std::string& text);
