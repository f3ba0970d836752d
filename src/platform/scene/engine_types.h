#pragma once

namespace eng {
// Registers the engine's own components (sprites, areas, sounds, ...) with the type registry.
void register_engine_types();
}  // namespace eng
