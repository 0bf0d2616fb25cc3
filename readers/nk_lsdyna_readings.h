// readers/nk_lsdyna_readings.h -- which members of an LS-DYNA family the
// time words of a segment show damaged, where they disagree. Judged by the
// walk (nk_lsdyna_walk.cpp) over every time word of the segment once two
// disagree, and by the length judgement (nk_lsdyna_lengths.cpp) over the
// time words a candidate member length puts where states begin. Pure: no
// file is read here.
//
// A member copied over by another, or two members swapped, put words that
// are no state's time where a state's time should lie. The readings are the
// sets of one or two units (a numbered member; in a base file, which no copy
// or swap can replace without its header showing it, each time word alone)
// whose time words, left out, leave every other time word finite and
// rising, none holding a smaller such set. Every reading leaves out one of
// the units of the first disagreement (its two time words, or the one that
// is not finite), so at most twice the units are tried, each in constant
// time from running counts: the judgement is linear in the time words.
#pragma once

#include <cstddef>
#include <vector>

struct LSDynaReadings {
    enum class Kind {
        InOrder,  // every time word finite and above the one before
        One,      // one reading: its units hold time words out of order
        Several,  // several, one first unit among them, or two or more
        None      // no set of one or two units will do
    };
    Kind eKind = Kind::InOrder;
    // The first time word that disagrees: not finite, or not above the one
    // before it (index into the words).
    size_t iFirstBad = 0;
    // The earliest unit any reading leaves out (None: the unit of the first
    // time word that is not below a later one): the states end before the
    // first state with words in it.
    int iEndUnit = -1;
    // The units the warning names: one reading's (one or two); the first
    // units of the two earliest readings (one where all share it); None:
    // the unit of that time word and of the first later one not above it.
    int iNamed[2] = {-1, -1};
    int iNamedCount = 0;
    // With None: that time word and the later one (indices into the words).
    size_t iNoneWord = 0, iNoneLater = 0;
};

// Judges time words fTimes[k], each held by unit piUnits[k] (units counted
// from 0, not decreasing along the words).
LSDynaReadings NKLSDynaJudgeReadings(const std::vector<float> &fTimes,
                                     const std::vector<int> &iUnits);
