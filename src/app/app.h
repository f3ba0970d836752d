#pragma once

namespace salon {
// Parses the command line, picks the backend and runs the game or a scenario.
int run_app(int argc, char** argv);
}  // namespace salon
