#pragma once
// The numbers a builder cuts and drills, worked from a calculated design by the model's own
// functions: the element table, the feeder formulas and the termination rule. Every length here
// is in inches, as the design holds them; units are chosen where the numbers are written.
#include <optional>
#include <string>
#include <vector>

#include "design/design.hpp"
#include "sheet/deck_antenna.hpp"

namespace arven::sheet {

// The two booms of the feeder. The feed line is crossed between neighbours, so the halves of
// each element swap booms from one element to the next.
enum class Boom { A, B };
inline Boom otherBoom(Boom b) { return b == Boom::A ? Boom::B : Boom::A; }

struct CutRow {
  int element = 0;
  double length = 0;                  // tip to tip
  double half = 0;                    // one half, from the boom's centre line
  std::optional<double> outside;      // one half, outside the boom tube (when its size is known)
  double position = 0;                // from the rear element
  std::optional<double> spacingNext;  // to the next element towards the front
  double diameter = 0;
  Boom leftHalfOn = Boom::A;  // the half on the left, seen from behind; the right is on the other
};

struct Termination {
  double shortDistance = 0;  // the short, behind the rear element: the stub's length
  bool defaulted = false;    // the longest distance the NEC export takes, for want of --short
};

struct FeederFacts {
  float zchar = 0;
  std::optional<float> rin;      // a deck's from ARVEN's comment, when it has one
  std::string balun;             // the advice line, trimmed; empty when none is advised
  std::optional<double> boomOd;  // outside diameter or side of the boom tubes
  bool square = false;
  std::optional<double> spacing;  // boom to boom, centre to centre
  // The practical limit of that spacing, set when the spacing passes it; then the wire line
  // builders run instead: wire diameter and the spacing that gives ZCHAR, centre to centre.
  std::optional<double> spacingLimit;
  struct WireLine {
    const char* gauge;
    double wire, spacing;
  };
  std::vector<WireLine> wireLines;
  // ARVEN's termination rule for a design; nothing for a deck, which has its own termination.
  std::optional<bool> terminationRecommended;
  std::optional<Termination> termination;
  bool terminationLeftOut = false;  // by --short none
};

struct CutList {
  std::vector<CutRow> rows;
  FeederFacts feeder;
  double boomLength = 0;  // rear element to front element (BL)
};

struct CutOptions {
  std::optional<float> boomOd;  // inches, as the feedline utility holds it
  bool square = false;
  std::optional<double> shortDistance;  // inches
  bool noShort = false;                 // no termination, whatever the design or deck says
};

// The cut list of a calculated design (its element table filled in).
CutList cutList(const Design& design, const CutOptions& options);
// The cut list of the array a deck describes.
CutList cutList(const DeckAntenna& deck, const CutOptions& options);

}  // namespace arven::sheet
