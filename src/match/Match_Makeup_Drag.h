#pragma once
// The match stage's applicator drag: the studio's drag, reporting wiped pieces to Match_Makeup_Script.
#include "match/Match_Makeup_Script.h"
#include "figure/ApplicatorDrag.h"

class Match_Makeup_Drag : public ApplicatorDragFor<Match_Makeup_Script> {};
