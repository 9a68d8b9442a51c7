/*
 * Decodes UTF-8 one sequence at a time. The lead byte's range gives the sequence length, the
 * payload bits it carries and the smallest value that length may encode. Each lead that starts no
 * sequence, each short or broken sequence, each overlong form, each surrogate and each value above
 * 0x10FFFF adds one replacement character and moves on by a single byte, so the following bytes
 * are examined again as possible leads.
 */
#include "gui/DisplayText.h"

namespace Wyrmhollow {

namespace {

bool isContinuation(unsigned char byte)
{
    // Continuation bytes have the bit pattern 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

} // namespace

Ogre::UTFString displayText(const std::string& utf8)
{
    Ogre::UTFString text;
    const size_t size = utf8.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        size_t length = 0;
        Ogre::UTFString::unicode_char codePoint = 0;
        Ogre::UTFString::unicode_char smallest = 0;
        if (lead < 0x80) {
            length = 1;
            codePoint = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
            smallest = 0x10000;
        }
        // A lead byte that starts no sequence, or a sequence cut short:
        // one replacement for the lead, then go on at the next byte.
        bool wellFormed = length > 0 && i + length <= size;
        // The loop stops at the first byte that is not a continuation byte; the bits already
        // merged into codePoint are then thrown away.
        for (size_t k = 1; wellFormed && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            wellFormed = isContinuation(next);
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // The lower bound catches overlong forms: E0 80 80 decodes to 0, which is below 0x800.
        if (wellFormed && (codePoint < smallest || codePoint > 0x10FFFF ||
                           (codePoint >= 0xD800 && codePoint <= 0xDFFF)))
            wellFormed = false;
        if (!wellFormed) {
            text.push_back(static_cast<Ogre::UTFString::unicode_char>(ReplacementCharacter));
            // Moving on by one byte lets a bad continuation byte be read as a lead of its own: E2
            // 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        text.push_back(codePoint);
        i += length;
    }
    return text;
}

} // namespace Wyrmhollow
