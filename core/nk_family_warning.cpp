// core/nk_family_warning.cpp -- a damaged family's warning and its two
// orders (see nk_family_warning.h).
#include "core/nk_family_warning.h"

#include <cctype>

#include "core/nk_message.h"

std::string NKFamilyWarning::TerminalLine(void) const
{
    // Joins the parts as one sentence, for example "LS-DYNA family file f is empty, states end
    // there."
    return member + " " + found + pszJoint + statesEnd + ".";
}

std::string NKFamilyWarning::StatusLine(void) const
{
    std::string lead = statesEnd;
    // Capitalizes only the first letter; the cast keeps toupper defined for bytes above 127.
    if (!lead.empty()) lead[0] = (char)std::toupper((unsigned char)lead[0]);
    return lead + ": " + (statusMember.empty() ? member : statusMember) + " " + found + ".";
}

void NKPrintFamilyWarning(const NKFamilyWarning &warning, int iLevel)
{
    // The warning's address travels with the line, so a sink can take its parts.
    NKPrintMessageFrom(warning.TerminalLine().c_str(), iLevel, &warning);
}
