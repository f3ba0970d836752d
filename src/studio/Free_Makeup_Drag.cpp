/*
 * Registers the lipstick, blush-on and eyelash applicator behaviour with the scene registry.
 */
#include "studio/Free_Makeup_Drag.h"

SALON_REGISTER(Free_Makeup_Drag) {}
