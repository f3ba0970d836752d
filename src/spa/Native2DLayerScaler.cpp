/*
 * Overwrites the object's local scale with the canvas's local scale times kCanvasToLayer, so 0.01
 * becomes 1.
 */
#include "spa/Native2DLayerScaler.h"

#include "platform/scene/registry.h"

void Native2DLayerScaler::start() {
  if (eng::Canvas* c = referenceCanvas.get()) object().set_local_scale(c->object().local_scale() * kCanvasToLayer);
}

SALON_REGISTER(Native2DLayerScaler) { t.field("referenceCanvas", &Native2DLayerScaler::referenceCanvas); }
