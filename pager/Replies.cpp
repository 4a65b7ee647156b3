/*
 * Small readers for pager reply text: the first colon, bounded character access, atoi-like numbers
 * in unsigned arithmetic, three-character fields, word tests and the text after a colon.
 */
#include "Replies.h"

#include <cstring>

int FirstColon(const char* reply)
{
    const char* colon = std::strchr(reply, ':');
    return colon ? static_cast<int>(colon - reply) : -1;
}

int DigitValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

char CharAt(const char* reply, int position)
{
    if (position < 0)
        return '\0';
    // Each character up to the position is checked, so any position past the NUL yields NUL.
    for (int i = 0; i < position; ++i)
        if (reply[i] == '\0')
            return '\0';
    return reply[position];
}

unsigned LeadingNumber(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    unsigned value = 0;
    while (*text >= '0' && *text <= '9')
        value = value * 10u + static_cast<unsigned>(*text++ - '0');
    // Negation wraps modulo 2^32: "-1" yields 0xFFFFFFFF, which a caller cutting it to a byte sees
    // as 255.
    return negative ? 0u - value : value;
}

bool IsFieldCharacter(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x21 && u <= 0x7F;
}

unsigned char ReadField(const char* text, int position)
{
    char taken[4] = {};
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const char c = CharAt(text, position + i);
        if (c == '\0')
            break;   // the text ends inside the field
        // Skipped characters still use up one of the three places: the field " 7x" takes "7x" and
        // reads as 7.
        if (IsFieldCharacter(c))
            taken[n++] = c;
    }
    return static_cast<unsigned char>(LeadingNumber(taken));
}

bool ContainsAll(const char* text, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (!std::strstr(text, word))
            return false;
    return true;
}

bool TextAfterColon(const char* reply, std::string& text)
{
    const int p = FirstColon(reply);
    if (p < 0)
        return false;
    text.clear();
    // A reply that ends right after the colon gives an empty text and still returns true.
    if (CharAt(reply, p + 1) == '\0')
        return true;
    for (const char* c = reply + p + 2; *c != '\0' && *c != '\r'; ++c)
        text += *c;
    return true;
}
