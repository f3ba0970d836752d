#pragma once
// The free studio's applicator drag: reports its wiped pieces to Free_Makeup_Script.
#include "figure/ApplicatorDrag.h"
#include "studio/Free_Makeup_Script.h"

class Free_Makeup_Drag : public ApplicatorDragFor<Free_Makeup_Script> {};
