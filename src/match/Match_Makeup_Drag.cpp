/*
 * Registers the drag behaviour, which adds no fields or operations itself.
 */
#include "match/Match_Makeup_Drag.h"

SALON_REGISTER(Match_Makeup_Drag) {}
